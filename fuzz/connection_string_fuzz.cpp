// Connection strings from the settings: arbitrary bytes are parsed, masked
// and mapped to a client library, or refused with the program's exception;
// never a crash or another exception.
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "base/SException.h"
#include "sql/ConnectionString.h"
#include "sql/Dialect.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("connection_string_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sql::ChooseDialect(text);
  sql::MaskSecrets(text);
  try {
    sql::ParseConnectionString(text);
    sql::ReadConnectionInfo(text);
    sql::MapToBackend(text, 5);
  } catch (const SException&) {
  }
  return 0;
}
