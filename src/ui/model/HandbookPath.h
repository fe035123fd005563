// Opening the user handbook: the file in the folder APPLICATION/PathToHelpFiles,
// handed to an opener (the desktop's viewer in the window, a recorder in
// tests).
//
// Failures: an empty PathToHelpFiles shows "Can't read Help File Path from
// registry." as a warning and opens nothing; a missing folder, a missing file
// and an opener that fails raise SException in module MainFrm with the texts
// below.
#pragma once

#include <functional>
#include <string>

namespace handbook {

inline constexpr const char* kPdfName = "QuorvaleUserHandbook.pdf";

inline constexpr const char* kPathNotFound = "ShellExecute(): The specified path was not found.";
inline constexpr const char* kFileNotFound = "ShellExecute(): The specified file was not found.";
inline constexpr const char* kNoApplication =
    "ShellExecute(): There is no application associated with the given file name extension. This error will also "
    "be returned if you attempt to print a file that is not printable.";

// Opens the file at its full path; false when nothing could open it.
using Opener = std::function<bool(const std::string& path)>;

// Opens PathToHelpFiles + "/" + fileName with `open`.
void Open(const std::string& fileName, const Opener& open);

}  // namespace handbook
