// ImportSink: where the finished chunks of an import go (hold file, automatic
// XML file, CSV export, database), in file order, on the thread that called
// the parse driver.
//
// Begin comes once before the first chunk, Consume once per chunk, Finish
// once after the last (also when the parse failed: complete is false then,
// and a sink that must not leave a partial result discards it). A sink that
// cannot write reports it itself (log lines of the import, message boxes) and
// keeps the others going; only a sink whose failure must end the import (a
// database write) returns kStopImport, which makes the driver stop reading,
// finish the sinks with complete = false and return -1.
#pragma once

#include <string>

#include "import/ImportChunk.h"
#include "model/SwiftImport.h"

class ImportSink {
 public:
  enum class Result { kGoOn, kStopImport };

  virtual ~ImportSink() = default;
  virtual void Begin(SwiftImport& /*import*/, const std::string& /*path*/) {}
  virtual Result Consume(SwiftImport& import, const ImportChunk& chunk) = 0;
  virtual void Finish(SwiftImport& /*import*/, bool /*complete*/) {}
};
