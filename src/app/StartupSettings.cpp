#include "app/StartupSettings.h"

#include <initializer_list>
#include <utility>

#include "base/AppColors.h"
#include "base/Platform.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "rules/DisplayFormats.h"

namespace startup {

std::string FindShareFolder() {
  const std::string exe = platform::ExecutableFolder();
  if (exe.empty()) return {};
  const std::string share = exe + "/../share/quorvale";
  if (!platform::IsFolder(share)) return {};
  char resolved[4096];
  if (realpath(share.c_str(), resolved) == nullptr) return {};
  return std::string(resolved) + "/";
}

bool WriteFirstStartEntries(const std::string& shareFolder) {
  SettingsStore& s = SettingsStore::Instance();
  if (!s.GetString("APPLICATION", "InstallDirectory").empty()) return false;
  bool wrote = false;
  auto setIfMissing = [&](const char* section, const char* key, const std::string& value) {
    if (value.empty() || s.Has(section, key)) return;
    s.SetString(section, key, value);
    wrote = true;
  };
  const std::string data = platform::DataFolder();
  platform::MakeFolders(data);
  platform::MakeFolders(data + "/hold");
  platform::MakeFolders(data + "/xml");
  if (!shareFolder.empty()) {
    setIfMissing("APPLICATION", "InstallDirectory", shareFolder);
    setIfMissing("APPLICATION", "PathToRuleFiles", shareFolder + "rules/");
    // The network validated rules plug-in is installed beside the rule files.
    if (platform::FileExists(shareFolder + "Corvatine.so")) setIfMissing("PARSER", "Corvatines", "1");
    // The shipped match key and message reference definitions, when installed.
    for (const auto& [key, file] : {std::pair{"MatchRefXmlFile", "MatchRefDefinitions.xml"},
                                    std::pair{"MessageReferenceXmlFile", "MessageReferences.xml"}}) {
      if (platform::FileExists(shareFolder + file)) setIfMissing("APPLICATION", key, shareFolder + file);
    }
    // The user handbook is built into the share folder; the Help menu adds
    // the separator itself.
    if (s.GetString("APPLICATION", "PathToHelpFiles").empty()) {
      const std::size_t last = shareFolder.find_last_not_of('/');
      s.SetString("APPLICATION", "PathToHelpFiles", last == std::string::npos ? "/" : shareFolder.substr(0, last + 1));
      wrote = true;
    }
  }
  setIfMissing("PARSER", "StandardsRelease", "SR21");
  // The network does not reject the qualifiers of one generic field in
  // another order, but it does reject bad amounts: order errors are ignored
  // and the amount checks are on.
  setIfMissing("PARSER", "IgnoreOrderErrors", "1");
  setIfMissing("PARSER", "CheckCurrencyCodes", "1");
  setIfMissing("PARSER", "CheckDecimalPlaces", "1");
  setIfMissing("PARSER", "CheckLengthOfNumberFields", "1");
  // Without a display level the Swift View would show only its header row.
  setIfMissing("GRID", "GridLevel", "4");
  // The shipped rule base is the rule files. The shipped format database
  // (SR21Format.db, named by Quorvale.ini) gives the same results at the same
  // speed, so a single user gains nothing from it, while the rule files are
  // needed anyway (the Format View's PathToRuleFiles, the extra rule files,
  // the network rules and the rule file version live there); it serves teams
  // that share one rule base on a server, and FormatDataBase 1 uses it at once.
  if (!s.Has("APPLICATION", "FormatDataBase")) {
    s.SetInt("APPLICATION", "FormatDataBase", 0);
    wrote = true;
  }
  setIfMissing("APPLICATION", "LogFile", data);
  setIfMissing("DATABASE", "HoldFilePath", data + "/hold/");
  // An empty XmlExportPath would put automatic XML files into the root folder,
  // an empty extension would leave a trailing dot (the setup page shows "xml").
  // The writer adds the separator itself.
  setIfMissing("XML", "XmlExportPath", data + "/xml");
  setIfMissing("XML", "XmlFileExtension", "xml");
  return wrote;
}

void NormalizeLogFile() {
  SettingsStore& s = SettingsStore::Instance();
  if (!s.GetString("APPLICATION", "LogFile").empty()) return;
  if (!platform::EnvSet("TEMP")) return;
  s.SetString("APPLICATION", "LogFile", platform::Env("TEMP"));
}

std::string NormalizeStandardsRelease() {
  SettingsStore& s = SettingsStore::Instance();
  std::string release = s.GetString("PARSER", "StandardsRelease");
  if (release == "SR13") {
    release = "SR21";
    s.SetString("PARSER", "StandardsRelease", release);
  }
  return release;
}

void LoadDisplaySettings() {
  SetDisplayFormats(
      DisplayFormatsFromSettings(settings::DateFormat(), settings::DateSeparator(), settings::ThousandSeparator()));
  AppColors& c = MutableAppColors();
  c.topBackground = settings::TopBackground();
  c.detailBackground = settings::DetailBackground();
  c.attributeText = settings::AttributeText();
  c.descriptionText = settings::DescriptionText();
  c.attributeBackground = settings::AttributeBackground();
  c.detailSpecText = settings::DetailSpecText();
}

}  // namespace startup
