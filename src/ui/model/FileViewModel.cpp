#include "ui/model/FileViewModel.h"

#include <algorithm>

#include "base/MessageBox.h"
#include "base/Regex.h"
#include "base/SettingsKeys.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"

namespace {

// A basic header immediately followed by the start of an application header.
constexpr std::string_view kMessageLinePattern = ".*({1:.*}{2:)";
// Every line the pattern can match holds this; cheaper to look for first.
constexpr std::string_view kHeaderJoint = "}{2:";

std::string ReplaceNumber(std::string_view format, int number) {
  std::string text(format);
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

bool Counted(const SwiftParsedMessage& message, bool showWarnings) {
  return message.loadError == 1 || (showWarnings && message.loadError == 2);
}

}  // namespace

std::string FileViewModel::ControlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r') {
      out += c;
    } else {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

std::vector<const SwiftParsedMessage*> FileViewModel::ShownMessages(const SwiftImport& import) const {
  std::vector<const SwiftParsedMessage*> shown;
  shown.reserve(import.messages.size());
  for (const SwiftParsedMessage& message : import.messages) {
    if (!rejectedOnly_ || message.loadError != 0) shown.push_back(&message);
  }
  return shown;
}

int FileViewModel::ShownPosition(const SwiftImport& import, const SwiftParsedMessage& message) const {
  int position = 0;
  for (const SwiftParsedMessage* shown : ShownMessages(import)) {
    ++position;
    if (shown == &message || shown->messageId == message.messageId) return position;
  }
  return 0;
}

void FileViewModel::ShowImportText(const SwiftImport& import, bool rejectedOnly) {
  rejectedOnly_ = rejectedOnly;
  std::string raw;
  for (const SwiftParsedMessage* message : ShownMessages(import)) {
    for (int block = 0; block < SwiftParsedMessage::kBlockCount; ++block) {
      raw += message->BlockText(static_cast<SwiftParsedMessage::Block>(block));
    }
  }
  text_ = ControlText(raw);
  formats_.clear();
  selectionStart_ = selectionEnd_ = 0;
  topLine_ = 0;
}

void FileViewModel::ShowText(std::string_view raw) {
  rejectedOnly_ = false;
  text_ = ControlText(raw);
  formats_.clear();
  selectionStart_ = selectionEnd_ = 0;
  topLine_ = 0;
}

void FileViewModel::Clear() {
  text_.clear();
  formats_.clear();
  selectionStart_ = selectionEnd_ = 0;
  topLine_ = 0;
  rejectedOnly_ = false;
}

std::size_t FileViewModel::LineStart(int line) const {
  if (line <= 0) return 0;
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) {
    at = text_.find('\n', at);
    if (at == std::string::npos) return text_.size();
    ++at;
  }
  return at;
}

int FileViewModel::LineOf(std::size_t position) const {
  position = std::min(position, text_.size());
  return static_cast<int>(
      std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

std::string FileViewModel::LineStatusText(int line) {
  return ReplaceNumber(fileviewtext::kLineStatus, line + 1);
}

int FileViewModel::FindMessageLine(int n) const {
  if (n < 1) return -1;
  const CompiledPattern& pattern = regex::Compile(kMessageLinePattern);
  const std::string_view text(text_);
  int found = 0;
  int line = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view read = text.substr(start, std::min(end - start, kLineReadLimit));
    if (read.find(kHeaderJoint) != std::string_view::npos && regex::Search(pattern, read) && ++found == n) {
      return line;
    }
    if (end == text.size()) break;
    start = end + 1;
    ++line;
  }
  return -1;
}

int FileViewModel::ErrorLineOf(const SwiftParsedMessage& message, int firstLine) {
  // Error lines below 1 (a character set error) have no line of their own.
  return message.errorLine >= 1 ? firstLine + message.errorLine - 1 : firstLine;
}

int FileViewModel::MarkErrors(const SwiftImport& import) {
  return MarkErrors(import, settings::ShowWarnings());
}

int FileViewModel::MarkErrors(const SwiftImport& import, bool showWarnings) {
  std::vector<std::pair<int, const SwiftParsedMessage*>> counted;  // position among the shown, message
  int position = 0;
  for (const SwiftParsedMessage* message : ShownMessages(import)) {
    ++position;
    if (Counted(*message, showWarnings)) counted.emplace_back(position, message);
  }
  if (counted.size() > static_cast<std::size_t>(kMarkedMessages)) {
    ShowMessageTitled(ReplaceNumber(fileviewtext::kTooManyErrors, static_cast<int>(counted.size())),
                      std::string(fileviewtext::kCheckerCaption), msgbox::kIconWarning);
    counted.resize(kMarkedMessages);
  }
  // Last to first: a note moves only the lines of the messages after it.
  int marked = 0;
  for (auto it = counted.rbegin(); it != counted.rend(); ++it) {
    if (MarkMessage(*it->second, it->first)) ++marked;
  }
  selectionStart_ = selectionEnd_ = 0;
  return marked;
}

bool FileViewModel::MarkMessage(const SwiftParsedMessage& message, int position) {
  const int firstLine = FindMessageLine(position);
  if (firstLine < 0) return false;
  const int errorLine = ErrorLineOf(message, firstLine);
  topLine_ = std::max(0, errorLine - kLinesAboveError);

  const std::string offending = ControlText(message.errorSource);
  std::size_t marked = 0;
  std::size_t markedLength = 0;
  std::size_t insertAt = 0;
  if (!offending.empty()) {
    marked = text_.find(offending, LineStart(errorLine));
    if (marked == std::string::npos) return false;
    markedLength = offending.size();
    insertAt = marked + markedLength;
  } else if (message.errorLine < 2) {
    insertAt = LineStart(firstLine + 1);
  } else {
    marked = LineStart(errorLine);
    const std::size_t lineEnd = text_.find('\n', marked);
    markedLength = (lineEnd == std::string::npos ? text_.size() : lineEnd) - marked;
    insertAt = LineStart(errorLine + 1);
  }

  std::string note =
      std::string(fileviewtext::kNotePrefix) + message.errorText + std::string(fileviewtext::kNoteHandbook);
  if (offending.empty()) note += fileviewtext::kLineEnd;
  // The offending text stays where it is; "%s\r\n%s" adds the line end and the note behind it.
  const std::string lineEnd = ControlText(fileviewtext::kLineEnd);
  const std::string noteText = ControlText(note);
  Insert(insertAt, lineEnd + noteText);

  const bool error = message.loadError == 1;
  if (markedLength > 0) {
    FileViewFormat underline;
    underline.start = marked;
    underline.length = markedLength;
    underline.colour = error ? fileviewcolour::kRed : fileviewcolour::kBlue;
    underline.underline = true;
    formats_.push_back(underline);
  }
  FileViewFormat noteFormat;
  noteFormat.start = insertAt + lineEnd.size();
  noteFormat.length = noteText.size();
  noteFormat.colour = error ? fileviewcolour::kBlue : fileviewcolour::kGrey;
  formats_.push_back(noteFormat);
  return true;
}

void FileViewModel::Insert(std::size_t position, const std::string& text) {
  text_.insert(position, text);
  for (FileViewFormat& format : formats_) {
    if (format.start >= position) {
      format.start += text.size();
    } else if (format.start + format.length > position) {
      format.length += text.size();
    }
  }
}

bool FileViewModel::ShowOriginalMessage(const SwiftImport& import, const SwiftParsedMessage& message) {
  const int firstLine = FindMessageLine(ShownPosition(import, message));
  if (firstLine < 0) return false;
  const std::string header = ControlText(message.BasicHeaderText());
  const std::size_t found = text_.find(header, LineStart(std::max(0, firstLine - 1)));
  if (found == std::string::npos) return false;
  selectionStart_ = selectionEnd_ = found;
  topLine_ = LineOf(found);
  return true;
}

bool FileViewModel::ShowError(const SwiftImport& import, const SwiftParsedMessage& message) {
  const int firstLine = FindMessageLine(ShownPosition(import, message));
  if (firstLine < 0) return false;
  std::size_t caret = LineStart(ErrorLineOf(message, firstLine));
  const std::string offending = ControlText(message.errorSource);
  if (!offending.empty()) {
    const std::size_t found = text_.find(offending, caret);
    if (found != std::string::npos) caret = found;
  }
  selectionStart_ = selectionEnd_ = caret;
  topLine_ = std::max(0, LineOf(caret) - kLinesAboveError);
  return true;
}

void FileViewModel::SetSelection(std::size_t start, std::size_t end) {
  if (start > end) std::swap(start, end);
  selectionStart_ = std::min(start, text_.size());
  selectionEnd_ = std::min(end, text_.size());
}

void FileViewModel::RemoveHighlight() {
  std::vector<FileViewFormat> kept;
  for (FileViewFormat format : formats_) {
    format.colour.reset();
    format.bold.reset();
    format.strikeOut.reset();
    if (format.underline) kept.push_back(format);
  }
  formats_ = std::move(kept);
}

namespace {

FileViewFormat Highlight(std::size_t start, std::size_t length) {
  FileViewFormat format;
  format.start = start;
  format.length = length;
  format.colour = fileviewcolour::kBlue;
  format.bold = true;
  format.strikeOut = false;
  return format;
}

}  // namespace

bool FileViewModel::FindNext(const std::string& what) {
  lastSearch_ = what;
  RemoveHighlight();
  std::size_t found = std::string::npos;
  if (!what.empty()) {
    const std::size_t from = selectionEnd_ > selectionStart_ ? selectionEnd_ : 0;
    found = text_.find(what, from);
    if (found == std::string::npos) found = text_.find(what);
  }
  if (found == std::string::npos) {
    ShowMessage(std::string(fileviewtext::kTextNotFound), msgbox::kIconWarning);
    return false;
  }
  selectionStart_ = found;
  selectionEnd_ = found + what.size();
  topLine_ = LineOf(found);
  formats_.push_back(Highlight(found, what.size()));
  return true;
}

int FileViewModel::MarkAll(const std::string& what) {
  lastSearch_ = what;
  RemoveHighlight();
  if (what.empty()) return 0;
  int count = 0;
  for (std::size_t at = text_.find(what); at != std::string::npos; at = text_.find(what, at + what.size())) {
    formats_.push_back(Highlight(at, what.size()));
    ++count;
  }
  return count;
}
