#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "parser/RulePlugins.h"

namespace {

AttributeDraft Attribute(const std::string& value, const char* description) {
  AttributeDraft attribute;
  attribute.value = value;
  attribute.description = SharedText(description);
  return attribute;
}

const std::string kPlugin = std::string(QV_TEST_PLUGIN_DIR) + "/rule_plugin_ok.so";
const std::string kFuturePlugin = std::string(QV_TEST_PLUGIN_DIR) + "/corvatine_future.so";
const std::string kNetworkRules = std::string(QV_SHARE_DIR) + "/Corvatine.so";

// A compiled rule file (as quorvale-rulec writes it) for an MT101 with its
// structure's field numbers: 13 32B and 22 33B in sequence B, 8 30 at the top.
const char kRuleFile[] =
    "QVNVR\t1\tSR21\n"
    "L\tMT101\t10\tB\n"
    "L\tMT101\t13\tB\n"
    "L\tMT101\t22\tB\n"
    "T\tMT101\t\n"
    "R\tC5\tD68\tB\tCurrencies of 33B and 32B differ.\n"
    "I\tpresent #22/33B\n"
    "Q\t#22/33B.\"Currency\" != #13/32B.\"Currency\"\n"
    "R\tC6\tD69\tB\tOne 32B per occurrence.\n"
    "Q\tcount #13/32B = 1\n"
    "T\tMT101\tSTP\n"
    "R\tS1\tE99\t\tNo 30 under STP.\n"
    "Q\tabsent #8/30\n";

// Whether the process has the library at this path loaded now.
bool IsLoaded(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

class RulePluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
    dir_ = testenv::MakeFolder("install");
    settings_.corvatines = true;
    settings_.installDirectory = dir_ + "/";
    settings_.pathToRuleFiles = dir_ + "/rules/";
    settings_.standardsRelease = "SR21";
    std::filesystem::create_directories(dir_ + "/rules");
    testenv::WriteFile(dir_ + "/rules/SR21NetworkRules.dat", kRuleFile);
  }
  std::string Install(const std::string& name, const std::string& from = kPlugin) {
    const std::string path = dir_ + "/" + name;
    std::filesystem::copy_file(from, path);
    return path;
  }

  RecordingPresenter* boxes_ = nullptr;
  std::string dir_;
  ParserSettings settings_;
};

TEST_F(RulePluginsTest, LoadsBothWhenSwitchedOnAndReleasesThemAtTheEnd) {
  ASSERT_TRUE(std::filesystem::exists(kPlugin)) << kPlugin;
  ASSERT_TRUE(std::filesystem::exists(kNetworkRules)) << kNetworkRules;
  const std::string semantic = Install("Delvarine.dll");
  const std::string network = Install("Corvatine.so", kNetworkRules);
  {
    RulePlugins plugins(settings_);
    EXPECT_TRUE(plugins.SemanticChecksLoaded());
    EXPECT_TRUE(plugins.NetworkRulesLoaded());
    EXPECT_TRUE(IsLoaded(semantic));
    EXPECT_TRUE(IsLoaded(network));
  }
  EXPECT_FALSE(IsLoaded(semantic));
  EXPECT_FALSE(IsLoaded(network));
  EXPECT_TRUE(boxes_->calls.empty());

  // The install directory without its trailing "/" gives the same files.
  settings_.installDirectory = dir_;
  RulePlugins plugins(settings_);
  EXPECT_TRUE(plugins.SemanticChecksLoaded());
  EXPECT_TRUE(plugins.NetworkRulesLoaded());
}

TEST_F(RulePluginsTest, NothingIsLoadedWhenSwitchedOffOrWithoutInstallDirectory) {
  const std::string semantic = Install("Delvarine.dll");
  Install("Corvatine.so", kNetworkRules);
  settings_.corvatines = false;
  {
    RulePlugins off(settings_);
    EXPECT_FALSE(off.SemanticChecksLoaded());
    EXPECT_FALSE(off.NetworkRulesLoaded());
    EXPECT_FALSE(IsLoaded(semantic));
  }
  settings_.corvatines = true;
  settings_.installDirectory.clear();
  RulePlugins noDirectory(settings_);
  EXPECT_FALSE(noDirectory.SemanticChecksLoaded());
  EXPECT_FALSE(noDirectory.NetworkRulesLoaded());
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(RulePluginsTest, NetworkRulesLibraryNameComesFromTheSetting) {
  Install("MyRules.so", kNetworkRules);
  settings_.corvatineDll = "MyRules.so";
  {
    RulePlugins plugins(settings_);
    EXPECT_TRUE(plugins.NetworkRulesLoaded());
    EXPECT_FALSE(plugins.SemanticChecksLoaded());  // no Delvarine.dll here
  }
  // The default name is not tried when a name is set.
  std::filesystem::remove(dir_ + "/MyRules.so");
  Install("Corvatine.so", kNetworkRules);
  {
    RulePlugins plugins(settings_);
    EXPECT_FALSE(plugins.NetworkRulesLoaded());
  }
  // The old Windows name is no default any more.
  settings_.corvatineDll.clear();
  std::filesystem::rename(dir_ + "/Corvatine.so", dir_ + "/Corvatine.dll");
  RulePlugins plugins(settings_);
  EXPECT_FALSE(plugins.NetworkRulesLoaded());
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(RulePluginsTest, MissingFilesAreSkippedSilently) {
  RulePlugins plugins(settings_);
  EXPECT_FALSE(plugins.SemanticChecksLoaded());
  EXPECT_FALSE(plugins.NetworkRulesLoaded());
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(RulePluginsTest, AFileThatDoesNotLoadIsShownUnderError) {
  Install("Delvarine.dll");
  testenv::WriteFile(dir_ + "/Corvatine.so", "MZ this is no shared object");
  RulePlugins plugins(settings_);
  EXPECT_TRUE(plugins.SemanticChecksLoaded());
  EXPECT_FALSE(plugins.NetworkRulesLoaded());
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].caption, "Error");
  EXPECT_NE(boxes_->calls[0].text.find("Corvatine.so"), std::string::npos) << boxes_->calls[0].text;
}

// Libraries that load but cannot serve: each is told under "Error" (naming the
// file) and released, and the parser goes on without network rules.
TEST_F(RulePluginsTest, AnUnusableNetworkRulesLibraryIsToldAndReleased) {
  struct Case {
    const char* what;
    std::string from;
    bool ruleFile;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"another interface version", kFuturePlugin, true, {"Corvatine.so", "interface version 2", "needs version 1"}},
      {"not the interface", kPlugin, true, {"Corvatine.so", "CorvatineVersion"}},
      {"rule file missing", kNetworkRules, false, {"SR21NetworkRules.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_->calls.clear();
    std::filesystem::remove(dir_ + "/Corvatine.so");
    const std::string path = Install("Corvatine.so", c.from);
    if (!c.ruleFile) std::filesystem::remove(dir_ + "/rules/SR21NetworkRules.dat");
    {
      RulePlugins plugins(settings_);
      EXPECT_FALSE(plugins.NetworkRulesLoaded());
      EXPECT_FALSE(IsLoaded(path));
    }
    ASSERT_EQ(boxes_->calls.size(), 1u);
    EXPECT_EQ(boxes_->calls[0].caption, "Error");
    for (const std::string& part : c.told) {
      EXPECT_NE(boxes_->calls[0].text.find(part), std::string::npos) << boxes_->calls[0].text;
    }
  }
}

TEST_F(RulePluginsTest, RulesRunPerOccurrenceAndByValidationFlag) {
  Install("Corvatine.so", kNetworkRules);
  RulePlugins plugins(settings_);
  ASSERT_TRUE(plugins.NetworkRulesLoaded());
  const auto b = [](const std::string& currency32B, const std::string& currency33B, int line) {
    const auto amount = [](const std::string& tag, const std::string& tagNo, const std::string& currency, int at) {
      return FieldDraft{tag, "", "", {{currency + "1,", {Attribute(currency, "Currency"), Attribute("1,", "Amount")}}}, "", tagNo, 1, at, 0};
    };
    return SequenceDraft{"21", "", "", {FieldDraft{"21", "", "", {{"T", {}}}, "", "10", 1, line, 0},
                                        amount("32B", "13", currency32B, line + 1),
                                        amount("33B", "22", currency33B, line + 2)},
                         "21", "10", 1};
  };
  for (const std::string flag : {"", "STP"}) {
    SCOPED_TRACE("flag " + flag);
    SwiftParsedMessage message;
    message.messageType = "MT101";
    message.number = 3;
    message.SetBlockTexts("", "", flag.empty() ? "" : "{3:{119:" + flag + "}}", "", "");
    message.AddItem(FieldDraft{"30", "", "", {{"210105", {}}}, "", "8", 0, 2, 0});
    message.AddItem(b("USD", "CHF", 3));  // passes
    message.AddItem(b("EUR", "EUR", 6));  // fails in its own occurrence
    SwiftImport import;
    plugins.ApplyNetworkRules(message, import);
    std::vector<std::pair<std::string, int>> failed;
    for (const MessageError& error : message.errors) failed.emplace_back(error.text, error.line);
    std::vector<std::pair<std::string, int>> expected = {{"Error Code D68 (rule C5 of MT101)\nCurrencies of 33B and 32B differ.", 8}};
    if (!flag.empty()) expected.emplace_back("Error Code E99 (rule S1 of MT101)\nNo 30 under STP.", 2);
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(message.loadError, 1);
    EXPECT_EQ(message.errorText, expected.back().first);
  }
}

TEST_F(RulePluginsTest, MovedPluginsAreReleasedOnceByTheirNewOwner) {
  const std::string semantic = Install("Delvarine.dll");
  RulePlugins owner;
  {
    RulePlugins loaded(settings_);
    owner = std::move(loaded);
  }
  EXPECT_TRUE(owner.SemanticChecksLoaded());
  EXPECT_TRUE(IsLoaded(semantic));
  owner = RulePlugins();
  EXPECT_FALSE(IsLoaded(semantic));
}

TEST_F(RulePluginsTest, ARunOfAGroupedFieldIsNoNewOccurrence) {
  Install("Corvatine.so", kNetworkRules);
  RulePlugins plugins(settings_);
  ASSERT_TRUE(plugins.NetworkRulesLoaded());
  SwiftParsedMessage message;
  message.messageType = "MT101";
  message.SetBlockTexts("", "", "", "", "");
  // Sequence B holding 21, 32B and a sequence of its own around two 33B.
  const FieldDraft run33B{"33B", "", "", {{"CHF1,", {Attribute("CHF", "Currency")}}}, "", "22", 2, 5, 0};
  message.AddItem(SequenceDraft{
      "21", "", "", {FieldDraft{"21", "", "", {{"T", {}}}, "", "10", 1, 3, 0},
                     FieldDraft{"32B", "", "", {{"USD1,", {Attribute("USD", "Currency")}}}, "", "13", 1, 4, 0},
                     SequenceDraft{"33B", "", "", {run33B, run33B}, "33B", "22", 2}},
      "21", "10", 1});
  SwiftImport import;
  plugins.ApplyNetworkRules(message, import);
  EXPECT_TRUE(message.errors.empty()) << message.errorText;
}

TEST(RulePluginsPathTest, JoinsWithoutDoublingTheSeparator) {
  EXPECT_EQ(RulePlugins::JoinPath("/opt/qv/", "Corvatine.so"), "/opt/qv/Corvatine.so");
  EXPECT_EQ(RulePlugins::JoinPath("/opt/qv", "Corvatine.so"), "/opt/qv/Corvatine.so");
  EXPECT_EQ(RulePlugins::JoinPath("", "Corvatine.so"), "Corvatine.so");
}

}  // namespace
