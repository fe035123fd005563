#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "parser/RulePlugins.h"

namespace {

const std::string kPlugin = std::string(QV_TEST_PLUGIN_DIR) + "/rule_plugin_ok.so";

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
  }
  std::string Install(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::filesystem::copy_file(kPlugin, path);
    return path;
  }

  RecordingPresenter* boxes_ = nullptr;
  std::string dir_;
  ParserSettings settings_;
};

TEST_F(RulePluginsTest, LoadsBothWhenSwitchedOnAndReleasesThemAtTheEnd) {
  ASSERT_TRUE(std::filesystem::exists(kPlugin)) << kPlugin;
  const std::string semantic = Install("Delvarine.dll");
  const std::string network = Install("Corvatine.dll");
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
  Install("Corvatine.dll");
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
  Install("MyRules.so");
  settings_.corvatineDll = "MyRules.so";
  {
    RulePlugins plugins(settings_);
    EXPECT_TRUE(plugins.NetworkRulesLoaded());
    EXPECT_FALSE(plugins.SemanticChecksLoaded());  // no Delvarine.dll here
  }
  // The default name is not tried when a name is set.
  std::filesystem::remove(dir_ + "/MyRules.so");
  Install("Corvatine.dll");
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
  testenv::WriteFile(dir_ + "/Corvatine.dll", "MZ this is no shared object");
  RulePlugins plugins(settings_);
  EXPECT_TRUE(plugins.SemanticChecksLoaded());
  EXPECT_FALSE(plugins.NetworkRulesLoaded());
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].caption, "Error");
  EXPECT_NE(boxes_->calls[0].text.find("Corvatine.dll"), std::string::npos) << boxes_->calls[0].text;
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

TEST(RulePluginsPathTest, JoinsWithoutDoublingTheSeparator) {
  EXPECT_EQ(RulePlugins::JoinPath("/opt/qv/", "Corvatine.dll"), "/opt/qv/Corvatine.dll");
  EXPECT_EQ(RulePlugins::JoinPath("/opt/qv", "Corvatine.dll"), "/opt/qv/Corvatine.dll");
  EXPECT_EQ(RulePlugins::JoinPath("", "Corvatine.dll"), "Corvatine.dll");
}

}  // namespace
