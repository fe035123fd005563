// "Save to DB" of the Import View: the loaded imports stored off the
// window's thread into a SQLite database, the rows' status, the page texts
// and the bar; an earlier import of the same file replaced after the
// question, and nothing changed when the question is cancelled.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "DatabaseTestSupport.h"
#include "ImportViewTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "db/ImportReader.h"
#include "db/ImportStore.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/MainWindow.h"

using importviewtest::ShownRows;
using importviewtest::WaitIdle;

namespace {

// Each test gets its own folder and database, two files (the mixed one and a single MT940), a
// window whose context reads database_, and a presenter that answers OK.
class SaveToDbWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    folder_ = testenv::MakeFolder(std::string("savewin-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    database_ = databasetest::NewDatabase(folder_);
    // The answer is set before the window exists, so any box it raises while it is being built is
    // already recorded.
    Answer(msgbox::kIdOk);
    first_ = folder_ + "/first.fin";
    second_ = folder_ + "/second.fin";
    testenv::WriteFile(first_, importviewtest::MixedFile());
    testenv::WriteFile(second_, parsertest::Message("940", parsertest::kMT940) + "\r\n");
    WindowContext context = windowtest::Context();
    context.database = [this]() -> sql::DBInterface& { return *database_; };
    window_ = std::make_unique<MainWindow>(context);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    page_ = window_->ImportView();
  }
  // The window is destroyed before the presenter is cleared, so the window never outlives the
  // presenter it may still call.
  void TearDown() override {
    window_.reset();
    SetMessagePresenter(nullptr);
  }
  void Answer(int answer) {
    // Installing a new presenter resets the recorded calls, so each count only covers boxes raised
    // after the latest Answer.
    auto presenter = std::make_unique<RecordingPresenter>(answer);
    boxes_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  // Both files listed and imported.
  void Load() {
    page_->Model().FilesChosen({first_, second_});
    page_->StartImport();
    ASSERT_TRUE(WaitIdle(*page_));
    ASSERT_EQ(page_->Model().ImportCount(), 2);
  }
  // Save to DB through its button, until the worker ended.
  bool Save() {
    bool saved = false;
    bool done = false;
    // SaveToDb returns before the worker ends, which is why the busy state can be checked right
    // away and the result is only read after the callback has set done.
    page_->SaveToDb([&](bool result) {
      saved = result;
      done = true;
    });
    // The commands that would touch the imports wait; a save is not cancelled.
    EXPECT_TRUE(page_->IsBusy());
    EXPECT_FALSE(page_->Button(ImportViewCommand::kStartImport)->isEnabled());
    EXPECT_FALSE(page_->CancelButton()->isEnabled());
    EXPECT_TRUE(importviewtest::WaitUntil([&] { return done; }));
    return saved;
  }
  std::string StoredId(const std::string& path) {
    db::ImportStore store(*database_, db::StoreOptions{});
    // FindImportByFile returns an empty id when the file is not stored.
    return store.FindImportByFile(path);
  }

  std::string folder_, first_, second_;
  std::unique_ptr<sql::DBInterface> database_;
  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  ImportViewWidget* page_ = nullptr;
};

TEST_F(SaveToDbWindow, SavesEveryLoadedImportAndShowsItsStatusAndTexts) {
  // Save to DB is disabled until something is loaded.
  EXPECT_FALSE(page_->Button(ImportViewCommand::kSaveToDb)->isEnabled());
  Load();
  ASSERT_TRUE(page_->Button(ImportViewCommand::kSaveToDb)->isEnabled());
  int peak = 0;
  // The peak captures the highest value the bar reached during the save, even though the bar is
  // idle again by the time the test checks it.
  QObject::connect(page_->ProgressBar(), &QProgressBar::valueChanged, [&peak](int value) { peak = std::max(peak, value); });
  QTest::mouseClick(page_->Button(ImportViewCommand::kSaveToDb), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle(*page_));
  // The streamed message is only evaluated when the check fails, so calls[0] is only read when
  // calls holds an entry.
  EXPECT_TRUE(boxes_->calls.empty()) << boxes_->calls[0].text;
  EXPECT_EQ(ShownRows(*page_), QStringList({"first.fin|Saved in DB|3|1", "second.fin|Saved in DB|1|0"}));
  EXPECT_EQ(page_->LogBox()->toPlainText().toStdString(),
            "Saved to DB - Messages from File:\n" + first_ + "\n" + second_ + "\n");
  // The bar ran to its end (and is idle again).
  EXPECT_EQ(peak, page_->ProgressBar()->maximum());

  // Stored with their messages, under the ids the imports now carry.
  const std::string id = StoredId(first_);
  // LoadedImport numbers imports from 1, so 1 is first.fin, whose import now carries the stored
  // id.
  EXPECT_EQ(id, page_->Model().LoadedImport(1)->importId.Text());
  db::ImportReader reader(*database_);
  EXPECT_EQ(reader.CountMessages(id), 3);
  EXPECT_EQ(reader.CountMessages(StoredId(second_)), 1);
}

TEST_F(SaveToDbWindow, AStoredFileIsReplacedAfterTheQuestionAndCancelChangesNothing) {
  databasetest::Store(*database_, folder_, "first.fin", importviewtest::MixedFile());
  const std::string old = StoredId(first_);
  ASSERT_FALSE(old.empty());
  Load();

  // A cancelled question makes Save return false and stores neither file, not even second.fin, and
  // both rows stay Loaded.
  Answer(msgbox::kIdCancel);
  EXPECT_FALSE(Save());
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].caption, "File allready loaded in database.");
  EXPECT_EQ(boxes_->calls[0].text,
            "This import is allready loaded and will be deleted from database\n" + first_ + "\r\n");
  EXPECT_EQ(StoredId(first_), old);
  EXPECT_TRUE(StoredId(second_).empty());
  EXPECT_EQ(ShownRows(*page_), QStringList({"first.fin|Loaded|3|1", "second.fin|Loaded|1|0"}));

  Answer(msgbox::kIdOk);
  EXPECT_TRUE(Save());
  // The count belongs to the presenter installed just before, so it shows that the second save
  // asked exactly once.
  EXPECT_EQ(boxes_->calls.size(), 1u);  // asked once
  const std::string replaced = StoredId(first_);
  EXPECT_NE(replaced, old);
  EXPECT_FALSE(StoredId(second_).empty());
  db::ImportReader reader(*database_);
  // The replaced import has no messages left under its old id, and the new id holds all three.
  EXPECT_EQ(reader.CountMessages(old), 0);
  EXPECT_EQ(reader.CountMessages(replaced), 3);
}

TEST_F(SaveToDbWindow, AnImportThatCannotBeStoredIsShownAndTheOthersAreStillSaved) {
  Load();
  // The first file is gone: its copy cannot be stored with it.
  ASSERT_EQ(std::remove(first_.c_str()), 0);
  EXPECT_TRUE(Save());
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_NE(boxes_->calls[0].text.find(first_), std::string::npos) << boxes_->calls[0].text;
  EXPECT_EQ(ShownRows(*page_), QStringList({"first.fin|Save Error|3|1", "second.fin|Saved in DB|1|0"}));
  EXPECT_FALSE(StoredId(second_).empty());
  EXPECT_EQ(page_->LogBox()->toPlainText().toStdString(), "Saved to DB - Messages from File:\n" + second_ + "\n");
}

TEST_F(SaveToDbWindow, TheWindowStaysResponsiveWhileALargeImportIsSaved) {
  const std::string large = folder_ + "/large.fin";
  testenv::WriteFile(large, importviewtest::RepeatedFile(1500));
  page_->Model().FilesChosen({large});
  page_->StartImport();
  ASSERT_TRUE(WaitIdle(*page_));
  // A fast timer of the window's thread, counted while the save runs.
  int busyTicks = 0;
  qint64 longestGapMs = 0;
  qint64 last = -1;
  QElapsedTimer clock;
  clock.start();
  QTimer timer;
  // A 5 ms timer on the window's thread only fires while that thread runs its event loop, so ticks
  // counted during the save show the save runs elsewhere.
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (page_->IsBusy()) {
      ++busyTicks;
      // The first tick has no earlier time to measure from; last is updated on every tick, so each
      // gap is the distance to the previous tick.
      if (last >= 0) longestGapMs = std::max(longestGapMs, now - last);
      // The other pages stay usable meanwhile.
      window_->ActivatePage(busyTicks % 2 == 0 ? mainwindow::PageId::kLog : mainwindow::PageId::kImport);
    }
    last = now;
  });
  timer.start();
  EXPECT_TRUE(Save());
  EXPECT_GE(busyTicks, 3);
  // At least three ticks and no gap of a second or more while the 1500 messages are stored.
  EXPECT_LT(longestGapMs, 1000);
  EXPECT_EQ(db::ImportReader(*database_).CountMessages(StoredId(large)), 1500);
}

TEST_F(SaveToDbWindow, NoDatabaseIsAWarningAndNothingChanges) {
  Load();
  // The context lambda reads database_ on each call, so the window now gets an unconnected
  // interface, and the save fails with one warning box.
  database_ = std::make_unique<sql::DBInterface>();  // not connected, no connection string
  EXPECT_FALSE(Save());
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_NE(boxes_->calls[0].style & msgbox::kIconWarning, 0u);
  EXPECT_EQ(ShownRows(*page_), QStringList({"first.fin|Loaded|3|1", "second.fin|Loaded|1|0"}));
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
