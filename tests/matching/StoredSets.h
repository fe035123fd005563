// A fresh SQLite database with the shipped match key definitions in force,
// message files parsed with the shipped rules and stored into it, and a
// recorder of message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "db/DbBackends.h"
#include "db/ImportStore.h"
#include "import/SwiftParser.h"
#include "keys/MatchKeyDefinitions.h"
#include "parser/ParserFixture.h"

namespace matchtest {

class StoredSets : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    s.SetString("APPLICATION", "MatchRefXmlFile", QV_SHARE_DIR "/MatchRefDefinitions.xml");
    s.SetString("APPLICATION", "MatchRuleFile", "");
    folder_ = testenv::MakeFolder(std::string("match-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string skip;
    database_ = dbtest::FreshDatabase({"SQLite", "", true}, folder_, &skip);
    ASSERT_TRUE(database_);
    auto presenter = std::make_unique<RecordingPresenter>();
    presenter_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(nullptr); }

  // The file text parsed and stored under the name; returns the import id.
  std::string Store(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    testenv::WriteFile(path, text);
    SwiftParser parser;
    SwiftImport import;
    import.fileName = path;
    parser.ParseFile(import, path);
    keys::MatchKeyDefinitions definitions;
    definitions.Load();
    db::ImportStore store(*database_, db::StoreOptions{}, &definitions);
    store.SaveImport(import, true);
    return import.importId.Text();
  }

  std::string Warnings() const {
    std::string text;
    for (const auto& call : presenter_->calls) text += call.text + "\n";
    return text;
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
  RecordingPresenter* presenter_ = nullptr;
};

}  // namespace matchtest
