// PreprocessPlugin: the optional pre-processing library of a parser
// (APPLICATION/PreProcessingDll, default "Quillbrook.dll", in the
// installation directory), opened with dlopen.
//
// Contract of the library: it exports
//   extern "C" bool SwiftMessagePreprocessing(const char* in, const char* out, char* message)
// which reads the message file `in`, writes the processed file to `out` and
// may leave a text of at most 4095 bytes (NUL-terminated) in `message`; true
// means success.
//
// Loading: only when the file exists and is readable; a file that exists but
// does not load shows the loader's error text in a message box titled
// "Error" (the logs in batch runs) and the parser works without it. The
// library is closed when the object is destroyed. Movable, not copyable.
#pragma once

#include <string>

class PreprocessPlugin {
 public:
  using Function = bool (*)(const char* in, const char* out, char* message);
  static constexpr int kMessageBufferSize = 4096;
  static constexpr char kDefaultLibrary[] = "Quillbrook.dll";

  PreprocessPlugin() = default;
  // installDirectory + "/" + (libraryName, or the default when empty).
  PreprocessPlugin(const std::string& installDirectory, const std::string& libraryName);
  ~PreprocessPlugin();
  PreprocessPlugin(PreprocessPlugin&& other) noexcept;
  PreprocessPlugin& operator=(PreprocessPlugin&& other) noexcept;
  PreprocessPlugin(const PreprocessPlugin&) = delete;
  PreprocessPlugin& operator=(const PreprocessPlugin&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The library's file name (the setting, or the default).
  const std::string& LibraryName() const { return libraryName_; }
  // The entry point, nullptr when the library does not export it.
  Function Lookup() const;

 private:
  std::string libraryName_;
  void* handle_ = nullptr;
};
