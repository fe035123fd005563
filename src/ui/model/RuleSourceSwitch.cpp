#include "ui/model/RuleSourceSwitch.h"

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "rules/DBFormat.h"
#include "sql/ConnectionString.h"

namespace rulesource {

std::string UseFormatDatabase(int source, const std::string& release, const std::function<void()>& reload) {
  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", source);
  const DBFormat::Kind kind = DBFormat::KindFromSetting(source);
  std::string shown;
  try {
    // GetInstance reconnects by itself when the kind or release changed; the
    // same database is opened again, as the command promises a reload.
    const DBFormat* before = DBFormat::Existing();
    const bool same = before != nullptr && before->kind() == kind && before->Release() == release;
    DBFormat& database = DBFormat::GetInstance();
    if (same) database.Reconnect();
    shown = database.ConnectionString();
    if (reload) reload();
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    bool found = false;
    shown = SParams::Instance().Lookup(
        "DATABASE", std::string("ConnStr") + (kind == DBFormat::Kind::kSecom ? "Secom" : "Swift") + "Format" + release,
        found);
  }
  return "Connected with ConnectionString: " + sql::MaskSecrets(shown);
}

}  // namespace rulesource
