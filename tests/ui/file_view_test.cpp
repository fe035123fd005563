// The File View model: the text of an import, error notes and their marks,
// the find dialog's searches, moving to a message or an error, the files it
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "base/TempFiles.h"
#include "common/TestEnv.h"
#include "model/SwiftImport.h"
#include "ui/model/FileViewFiles.h"
#include "ui/model/FileViewModel.h"

namespace {

constexpr char kHandbook[] = ">> Please consult the SWIFT User Handbook.\n";

// A message whose text block holds the lines; short headers keep the expected
// texts readable. The blocks end their lines with "\r\n" as read from a file.
SwiftParsedMessage Message(const std::vector<std::string>& lines) {
  std::string block = "{4:\r\n";
  for (const std::string& line : lines) block += line + "\r\n";
  block += "-}";
  SwiftParsedMessage m;
  m.SetBlockTexts("{1:A}", "{2:I103}", "", block, "{5:}");
  return m;
}

SwiftParsedMessage Faulty(const std::vector<std::string>& lines, int code, int line,
                          const std::string& source, const std::string& text) {
  SwiftParsedMessage m = Message(lines);
  MessageError error;
  error.severity = code;
  error.line = line;
  error.source = source;
  error.text = text;
  m.RecordError(error);
  return m;
}

SwiftImport Import(std::vector<SwiftParsedMessage> messages) {
  SwiftImport import;
  int number = 0;
  for (SwiftParsedMessage& m : messages) {
    m.number = ++number;
    import.AddMessage(std::move(m));
  }
  return import;
}

std::string ColourName(std::uint32_t colour) {
  switch (colour) {
    case fileviewcolour::kRed:
      return "red";
    case fileviewcolour::kBlue:
      return "blue";
    case fileviewcolour::kGrey:
      return "grey";
    case fileviewcolour::kBlack:
      return "black";
  }
  return "?";
}

// Each format as "<attributes> <the text it covers>", e.g. "red u :23B:X".
std::vector<std::string> Runs(const FileViewModel& model) {
  std::vector<std::string> runs;
  for (const FileViewFormat& f : model.Formats()) {
    std::string run;
    if (f.colour) run += ColourName(*f.colour) + " ";
    if (f.underline.value_or(false)) run += "u ";
    if (f.bold.value_or(false)) run += "b ";
    if (f.strikeOut.value_or(false)) run += "s ";
    runs.push_back(run + model.Text().substr(f.start, f.length));
  }
  return runs;
}

class FileViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(nullptr); }
  RecordingPresenter* boxes_ = nullptr;
};

TEST_F(FileViewTest, ShowsTheBlockTextsOfTheShownMessagesWithTheControlsLineEnds) {
  SwiftParsedMessage rejected = Faulty({":20:R2"}, 1, 2, "", "Bad");
  rejected.SetBlockText(SwiftParsedMessage::kUserHeader, "{3:{108:U}}");
  const SwiftImport import = Import({Message({":20:R1"}), rejected, Faulty({":20:R3\r"}, 2, 2, "", "Warn")});
  FileViewModel model;
  model.ShowImportText(import, false);
  EXPECT_EQ(model.Text(),
            "{1:A}{2:I103}{4:\n:20:R1\n-}{5:}"
            "{1:A}{2:I103}{3:{108:U}}{4:\n:20:R2\n-}{5:}"
            "{1:A}{2:I103}{4:\n:20:R3\n\n-}{5:}");  // a lone "\r" is a line end too
  model.ShowImportText(import, true);
  EXPECT_EQ(model.Text(), "{1:A}{2:I103}{3:{108:U}}{4:\n:20:R2\n-}{5:}{1:A}{2:I103}{4:\n:20:R3\n\n-}{5:}");
  EXPECT_TRUE(model.RejectedOnly());
}

TEST_F(FileViewTest, FindMessageLineCountsHeaderLinesAndReadsTwentyThousandCharacters) {
  FileViewModel model;
  model.ShowImportText(Import({Message({":20:R1", ":21:X"}), Message({":20:R2"}), Message({})}), false);
  // Lines: 0 "{1:A}{2:I103}{4:", 3 "-}{5:}{1:A}{2:I103}{4:", 5 "-}{5:}{1:A}{2:I103}{4:"
  EXPECT_EQ(model.FindMessageLine(1), 0);
  EXPECT_EQ(model.FindMessageLine(2), 3);
  EXPECT_EQ(model.FindMessageLine(3), 5);
  EXPECT_EQ(model.FindMessageLine(4), -1);
  EXPECT_EQ(model.FindMessageLine(0), -1);

  // The headers at the very end of a 20,000-character line are read; one
  // character further they are not.
  const std::string headers = "{1:A}{2:";
  SwiftParsedMessage longLines = Message({std::string(20000 - headers.size(), 'x') + headers,
                                          std::string(20001 - headers.size(), 'x') + headers, "{2:}{1:A}"});
  model.ShowImportText(Import({longLines}), false);
  EXPECT_EQ(model.FindMessageLine(1), 0);  // the message's own header line
  EXPECT_EQ(model.FindMessageLine(2), 1);
  EXPECT_EQ(model.FindMessageLine(3), -1);
}

// One message "{1:A}{2:I103}{4:" / ":20:R1" / ":23B:CRED" / "-}{5:}" with one error.
struct MarkCase {
  const char* name;
  int code;
  int line;
  const char* source;
  const char* text;               // after marking
  std::vector<std::string> runs;  // formats
};

TEST_F(FileViewTest, MarksOneMessageByItsErrorLineAndOffendingText) {
  const std::string note = std::string(">> E\n") + kHandbook;
  const std::vector<MarkCase> cases = {
      {"offending text",
       1,
       3,
       ":23B:CRED",
       "{1:A}{2:I103}{4:\n:20:R1\n:23B:CRED\n>> E\n>> Please consult the SWIFT User Handbook.\n\n-}{5:}",
       {"red u :23B:CRED", "blue " + note}},
      {"searched from the error line on",
       1,
       3,
       ":2",
       "{1:A}{2:I103}{4:\n:20:R1\n:2\n>> E\n>> Please consult the SWIFT User Handbook.\n3B:CRED\n-}{5:}",
       {"red u :2", "blue " + note}},
      {"warning, no offending text: the whole error line",
       2,
       2,
       "",
       "{1:A}{2:I103}{4:\n:20:R1\n\n>> E\n>> Please consult the SWIFT User Handbook.\n\n:23B:CRED\n-}{5:}",
       {"blue u :20:R1", "grey " + note + "\n"}},
      {"error line 1 without offending text: before the second line",
       1,
       1,
       "",
       "{1:A}{2:I103}{4:\n\n>> E\n>> Please consult the SWIFT User Handbook.\n\n:20:R1\n:23B:CRED\n-}{5:}",
       {"blue " + note + "\n"}},
      {"error line past the text: the note at its end",
       1,
       9,
       "",
       "{1:A}{2:I103}{4:\n:20:R1\n:23B:CRED\n-}{5:}\n>> E\n>> Please consult the SWIFT User Handbook.\n\n",
       {"blue " + note + "\n"}},
      {"offending text not found: not marked",
       1,
       3,
       ":20:R1",
       "{1:A}{2:I103}{4:\n:20:R1\n:23B:CRED\n-}{5:}",
       {}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SwiftImport import = Import({Faulty({":20:R1", ":23B:CRED"}, c.code, c.line, c.source, "E")});
    FileViewModel model;
    model.ShowImportText(import, false);
    model.MarkErrors(import, true);
    EXPECT_EQ(model.Text(), c.text);
    EXPECT_EQ(Runs(model), c.runs);
    EXPECT_EQ(model.SelectionStart(), 0u);
  }
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(FileViewTest, NotesOfSeveralMessagesKeepEachOthersMarksInPlace) {
  const SwiftImport import = Import({
      Message({":20:R1", ":21:A", ":21:B", ":21:C", ":23B:CRED"}),
      Faulty({":20:R2", ":23B:XXXX"}, 1, 3, ":23B:XXXX", "Bad field\r\n>> hint"),
      Faulty({":20:R3", ":23B:CRED"}, 2, 2, "", "Warn"),
  });
  FileViewModel model;
  model.ShowImportText(import, false);
  EXPECT_EQ(model.MarkErrors(import, true), 2);
  EXPECT_EQ(model.Text(),
            "{1:A}{2:I103}{4:\n:20:R1\n:21:A\n:21:B\n:21:C\n:23B:CRED\n"
            "-}{5:}{1:A}{2:I103}{4:\n:20:R2\n:23B:XXXX\n"
            ">> Bad field\n>> hint\n>> Please consult the SWIFT User Handbook.\n\n"
            "-}{5:}{1:A}{2:I103}{4:\n:20:R3\n\n"
            ">> Warn\n>> Please consult the SWIFT User Handbook.\n\n"
            ":23B:CRED\n-}{5:}");
  EXPECT_EQ(Runs(model), (std::vector<std::string>{
                             "blue u :20:R3",
                             std::string("grey >> Warn\n") + kHandbook + "\n",
                             "red u :23B:XXXX",
                             std::string("blue >> Bad field\n>> hint\n") + kHandbook,
                         }));
  // The first marked error (line 8) stands six lines below the top.
  EXPECT_EQ(model.TopLine(), 2);
}

TEST_F(FileViewTest, TwelveErrorsGiveTheWarningAndOnlyTheFirstTenNotes) {
  std::vector<SwiftParsedMessage> messages;
  for (int i = 1; i <= 12; ++i) {
    messages.push_back(
        Faulty({":20:R" + std::to_string(i)}, 1, 2, ":20:R" + std::to_string(i), "E" + std::to_string(i)));
  }
  const SwiftImport import = Import(std::move(messages));
  FileViewModel model;
  model.ShowImportText(import, false);
  EXPECT_EQ(model.MarkErrors(import, true), 10);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(
      boxes_->calls[0].text,
      "Found 12 errors.\nOnly the errors from the first 10 messages will be shown within the File View.");
  EXPECT_EQ(boxes_->calls[0].caption, "Swift Syntax Checker");
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);

  const std::string& text = model.Text();
  EXPECT_NE(text.find(":20:R1\n>> E1\n"), std::string::npos);
  EXPECT_NE(text.find(":20:R10\n>> E10\n"), std::string::npos);
  EXPECT_EQ(text.find(">> E11"), std::string::npos);
  // The last two messages keep their text unchanged.
  const std::string tail = "{1:A}{2:I103}{4:\n:20:R11\n-}{5:}{1:A}{2:I103}{4:\n:20:R12\n-}{5:}";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(model.Formats().size(), 20u);
  EXPECT_EQ(Runs(model).back(), std::string("blue >> E1\n") + kHandbook);
}

TEST_F(FileViewTest, WarningsAreNeitherCountedNorMarkedWhenShowWarningsIsZero) {
  std::vector<SwiftParsedMessage> messages;
  for (int i = 1; i <= 10; ++i) messages.push_back(Faulty({":20:E"}, 1, 2, ":20:E", "Err"));
  messages.push_back(Faulty({":20:W"}, 2, 2, ":20:W", "Warn"));
  const SwiftImport import = Import(std::move(messages));
  SettingsStore& store = SettingsStore::Instance();

  store.SetString(settings::kSectionParser, settings::kShowWarnings, "0");
  FileViewModel model;
  model.ShowImportText(import, false);
  EXPECT_EQ(model.MarkErrors(import), 10);
  EXPECT_TRUE(boxes_->calls.empty());
  EXPECT_EQ(model.Text().find(">> Warn"), std::string::npos);

  store.SetString(settings::kSectionParser, settings::kShowWarnings, "1");
  model.ShowImportText(import, false);
  EXPECT_EQ(model.MarkErrors(import), 10);  // the warning is the eleventh
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text.substr(0, 16), "Found 11 errors.");
}

TEST_F(FileViewTest, RejectedOnlyMarksTheMessagesByTheirPlaceInTheShownText) {
  const SwiftImport import = Import({Message({":20:OK"}), Faulty({":20:BAD"}, 1, 2, ":20:BAD", "E")});
  FileViewModel model;
  model.ShowImportText(import, true);
  EXPECT_EQ(model.MarkErrors(import, true), 1);
  EXPECT_EQ(Runs(model).front(), "red u :20:BAD");
}

TEST_F(FileViewTest, ShowsAMessageAndAnError) {
  std::vector<std::string> lines;
  for (int i = 0; i < 9; ++i) lines.push_back(":21:L" + std::to_string(i));
  const SwiftImport import =
      Import({Message(lines), Faulty({":20:A", ":21:X", ":23B:CRED"}, 1, 4, "CRED", "E"),
              Faulty({":20:B"}, 1, 2, "", "E")});
  FileViewModel model;
  model.ShowImportText(import, false);
  // Message 2 starts on line 10, at column 6 of it.
  const std::size_t line10 = model.LineStart(10);
  EXPECT_EQ(model.Text().substr(line10, 12), "-}{5:}{1:A}{");

  ASSERT_TRUE(model.ShowOriginalMessage(import, import.messages[1]));
  EXPECT_EQ(model.SelectionStart(), line10 + 6);
  EXPECT_EQ(model.SelectionEnd(), line10 + 6);
  EXPECT_EQ(model.TopLine(), 10);

  // Error line 4 is line 13; CRED stands at its column 5.
  ASSERT_TRUE(model.ShowError(import, import.messages[1]));
  EXPECT_EQ(model.SelectionStart(), model.LineStart(13) + 5);
  EXPECT_EQ(model.TopLine(), 7);
  // Without offending text: the start of the error line; near the top: line 0.
  ASSERT_TRUE(model.ShowError(import, import.messages[2]));
  EXPECT_EQ(model.SelectionStart(), model.LineStart(15));
  ASSERT_TRUE(model.ShowError(import, import.messages[0]));
  EXPECT_EQ(model.TopLine(), 0);

  // A message the text does not hold.
  model.ShowImportText(import, true);
  EXPECT_FALSE(model.ShowOriginalMessage(import, import.messages[0]));
}

TEST_F(FileViewTest, FindNextWrapsAndMarkAllHighlightsEveryMatch) {
  const SwiftImport import = Import({Faulty({":20:ONCE", ":21:TWICE", ":22:TWICE"}, 1, 2, ":20:ONCE", "E")});
  FileViewModel model;
  model.ShowImportText(import, false);
  model.MarkErrors(import, true);
  const std::size_t once = model.Text().find("ONCE");

  // A single occurrence found twice: the second search wraps to the start.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(model.FindNext("ONCE"));
    EXPECT_EQ(model.SelectionStart(), once);
    EXPECT_EQ(model.SelectionEnd(), once + 4);
    EXPECT_EQ(model.TopLine(), 1);
  }
  // Colours went, the underline stayed; the match is bold blue.
  EXPECT_EQ(Runs(model), (std::vector<std::string>{"u :20:ONCE", "blue b ONCE"}));
  EXPECT_TRUE(boxes_->calls.empty());

  // Case-sensitive; nothing found keeps the selection.
  EXPECT_FALSE(model.FindNext("once"));
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "Text not found.");
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(model.LastSearch(), "once");
  EXPECT_EQ(Runs(model), (std::vector<std::string>{"u :20:ONCE"}));

  // From the end of the selection; from the start when nothing is selected.
  model.SetSelection(0, 0);
  ASSERT_TRUE(model.FindNext("TWICE"));
  const std::size_t first = model.SelectionStart();
  ASSERT_TRUE(model.FindNext("TWICE"));
  EXPECT_GT(model.SelectionStart(), first);
  model.SetSelection(first + 2, first + 2);
  ASSERT_TRUE(model.FindNext("TWICE"));
  EXPECT_EQ(model.SelectionStart(), first);

  EXPECT_EQ(model.MarkAll("TWICE"), 2);
  EXPECT_EQ(Runs(model), (std::vector<std::string>{"u :20:ONCE", "blue b TWICE", "blue b TWICE"}));
  // Matches next to each other are each found once.
  model.ShowImportText(Import({Message({"aaaa"})}), false);
  EXPECT_EQ(model.MarkAll("aa"), 2);
  EXPECT_EQ(model.MarkAll(""), 0);
  EXPECT_FALSE(model.FindNext(""));
}

TEST(FileViewLines, LinesAndStatusText) {
  FileViewModel model;
  model.ShowImportText(Import({Message({":20:R1"})}), false);  // "{1:A}{2:I103}{4:\n:20:R1\n-}{5:}"
  EXPECT_EQ(model.LineStart(1), 17u);
  EXPECT_EQ(model.LineStart(7), model.Text().size());
  EXPECT_EQ(model.LineOf(17), 1);
  EXPECT_EQ(model.LineOf(16), 0);
  EXPECT_EQ(FileViewModel::LineStatusText(0), "Line 1");
  EXPECT_EQ(FileViewModel::LineStatusText(41), "Line 42");
}

// TMPDIR for the duration of a test.
class TempFolderScope {
 public:
  explicit TempFolderScope(const std::string& folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old, hadOld_ = true;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TempFolderScope() {
    if (hadOld_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

TEST(FileViewFiles, PastedTextGoesToARegisteredTempFileWithCrLfLineEnds) {
  const std::string folder = testenv::MakeFolder("tmp");
  const TempFolderScope scope(folder);
  struct Case {
    std::string pasted;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"{1:A}\r\n:20:X\r\n-}\r\n", "{1:A}\r\n:20:X\r\n-}\r\n"},
      {"a\nb", "a\r\nb"},
      {"a\r\r\nb\r", "a\r\nb"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string path = fileviewfiles::WritePastedText(c.pasted);
    EXPECT_EQ(path.rfind(folder + "/SwiftFile_", 0), 0u) << path;
    EXPECT_EQ(testenv::ReadFile(path), c.written);
    const std::vector<std::string> registered = tempfiles::Registered();
    EXPECT_NE(std::find(registered.begin(), registered.end(), path), registered.end());
  }
}

TEST(FileViewFiles, PasteWithoutATempFolderRaisesTheNameError) {
  const TempFolderScope scope(testenv::MakeFolder("tmp") + "/missing");
  try {
    fileviewfiles::WritePastedText("x");
    FAIL() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot create a unique name for temporary file.");
  }
}

TEST(FileViewFiles, SaveAddsTxtToANameWithoutADotAndWritesCrLf) {
  EXPECT_EQ(fileviewfiles::SaveFileName("out"), "out.txt");
  EXPECT_EQ(fileviewfiles::SaveFileName("out.fin"), "out.fin");
  EXPECT_EQ(fileviewfiles::SaveFileName("/a.b/out"), "/a.b/out.txt");
  EXPECT_EQ(fileviewfiles::SaveFileName(".profile"), ".profile");

  const std::string folder = testenv::MakeFolder("save");
  const std::string path = fileviewfiles::SaveFileName(folder + "/out");
  fileviewfiles::SaveText(path, "{1:A}\n>> E\n");
  EXPECT_EQ(testenv::ReadFile(folder + "/out.txt"), "{1:A}\r\n>> E\r\n");
  EXPECT_THROW(fileviewfiles::SaveText(folder + "/no/such/out.txt", "x"), SException);
}

}  // namespace
