// FileViewFiles: the files the File View writes: "Paste File" puts the
// clipboard's text into a registered temporary file for the Import View, and
// "Save File As..." writes the shown text.
//
// Both write "\r\n" line ends. Failures raise SException: the paste with
// "Cannot create a unique name for temporary file." or "Cannot open temporary
// file for writing.", the save with "Cannot write the file <path>.". A failed
// write may leave a partial file behind. Single-threaded.
#pragma once

#include <string>
#include <string_view>

namespace fileviewtext {
inline constexpr std::string_view kTempPrefix = "SwiftFile_";
inline constexpr std::string_view kNoTempName = "Cannot create a unique name for temporary file.";
inline constexpr std::string_view kNoTempFile = "Cannot open temporary file for writing.";
inline constexpr std::string_view kSaveExtension = ".txt";
inline constexpr std::string_view kPrintDocument = "Quorvale - FileView Printout";
}  // namespace fileviewtext

namespace fileviewfiles {

// A new temporary file "SwiftFile_..." in the system's temporary folder,
// registered for deletion at exit, holding the text with every carriage
// return removed and each line feed written as carriage return and line feed.
// Returns its path.
std::string WritePastedText(std::string_view text);

// The name "Save File As..." writes: ".txt" appended when the file name (the
// part after the last '/') has no ".".
std::string SaveFileName(const std::string& chosen);

// Writes the text (line ends "\n" or "\r\n") with "\r\n" line ends.
void SaveText(const std::string& path, std::string_view text);

}  // namespace fileviewfiles
