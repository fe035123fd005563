#include "base/SettingsStore.h"

#include "base/SharedStateLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/AsciiCase.h"
#include "base/AtomicFile.h"
#include "base/LogSink.h"
#include "base/Platform.h"
#include "base/RegFile.h"

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr char kFileName[] = "settings.reg";
constexpr mode_t kFileMode = 0600;  // may hold connection strings with passwords
constexpr int kMaxDamagedCopies = 100;

// What identifies one version of the file on disk.
struct Stamp {
  int error = ENOENT;  // errno of stat; 0 when the file exists
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  time_t sec = 0;
  long nsec = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st) {
  Stamp s;
  s.error = 0;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.sec = st.st_mtim.tv_sec;
  s.nsec = st.st_mtim.tv_nsec;
  return s;
}

Stamp StampOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Stamp s;
    s.error = errno;
    return s;
  }
  return StampOf(st);
}

constexpr auto IEquals = asciicase::Equals;

// "A" covers "A" and everything below it ("A\B"); "" covers all.
bool IsAtOrBelow(std::string_view name, std::string_view top) {
  if (top.empty()) return true;
  if (IEquals(name, top)) return true;
  return name.size() > top.size() && name[top.size()] == '\\' && IEquals(name.substr(0, top.size()), top);
}

bool NameFitsFile(const std::string& name) {
  return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Leading blanks, an optional sign, then digits; no digits gives 0. Values
// beyond 32 bits are clamped.
std::int32_t TextToInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() &&
         (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<std::int32_t>(v);
}

SettingsStore* g_instance = nullptr;

}  // namespace

class SettingsStore::Impl {
 public:
  explicit Impl(std::string path) : path_(std::move(path)) {}

  // Reloads the copy when the file on disk is not the one last read or written.
  void Refresh();
  void Save();

  Section* FindSection(std::string_view name);
  Value* FindValue(std::string_view section, std::string_view key);
  // Each returns true when the store changed.
  bool SetValue(const std::string& section, const Value& value);
  bool AddSection(const std::string& name);
  bool DeleteValue(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view name);
  bool ApplyChange(const regfile::Change& change);

  bool Acceptable(const std::string& section, const std::string& key, const std::string* text);
  std::vector<Section> Snapshot() const;

 private:
  void Load(const Stamp& seen);
  void Log(const std::string& text) const { logsink::Write("Settings file " + path_ + text); }
  bool KeepDamaged(std::string* error);

  std::string path_;
  std::vector<Section> sections_;
  bool loaded_ = false;
  Stamp stamp_;
  // The file on disk holds something the copy lacks; it is kept aside before
  // the first write replaces it.
  bool damaged_ = false;
};

void SettingsStore::Impl::Refresh() {
  const Stamp now = StampOfPath(path_);
  if (loaded_ && now == stamp_) return;
  loaded_ = true;
  Load(now);
}

void SettingsStore::Impl::Load(const Stamp& seen) {
  sections_.clear();
  damaged_ = false;
  stamp_ = seen;
  if (seen.error == ENOENT || seen.error == ENOTDIR) return;
  if (seen.error != 0) {
    Log(" cannot be read: " + std::string(std::strerror(seen.error)));
    damaged_ = true;
    return;
  }
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Log(" cannot be read: " + std::string(std::strerror(errno)));
    damaged_ = true;
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0) stamp_ = StampOf(st);
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Log(" is not a regular file");
    damaged_ = true;
    return;
  }
  std::string bytes;
  bool complete = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Log(" cannot be read: " + std::string(std::strerror(errno)));
      complete = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      Log(" is larger than " + std::to_string(kMaxFileBytes) + " bytes; only its start is read");
      complete = false;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);

  const regfile::ParseResult parsed = regfile::Parse(bytes);
  for (const auto& note : parsed.notes) Log(": " + note);
  for (const auto& change : parsed.changes) ApplyChange(change);
  const bool header_missing = !parsed.empty && !parsed.header_ok;
  if (!complete || header_missing || parsed.damage > 0 || parsed.skipped > 0) {
    damaged_ = true;
    Log(" is damaged; the values that could be read are used");
  }
}

bool SettingsStore::Impl::KeepDamaged(std::string* error) {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) {
    damaged_ = false;  // gone meanwhile: nothing left to keep
    return true;
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path_ + ".damaged-" + stamp;
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(path_.c_str(), name.c_str()) != 0) {
      *error = "cannot keep the damaged file as " + name + ": " + std::strerror(errno);
      return false;
    }
    Log(" was damaged; it is kept as " + name);
    damaged_ = false;
    return true;
  }
  *error = "too many damaged copies beside it";
  return false;
}

void SettingsStore::Impl::Save() {
  const std::string folder = path_.substr(0, path_.rfind('/'));
  std::string error;
  if (!platform::MakeFolders(folder)) {
    Log(" cannot be written: cannot create the folder " + folder);
  } else if (!atomicfile::WriteFileAtomically(
                 path_, regfile::Write(sections_), kFileMode, &error,
                 [this](std::string* e) { return !damaged_ || KeepDamaged(e); })) {
    Log(" cannot be written: " + error);
  }
  // Even after a failure the copy stays as it is: what is on disk now is not
  // reread until it changes again.
  stamp_ = StampOfPath(path_);
}

SettingsStore::Section* SettingsStore::Impl::FindSection(std::string_view name) {
  for (auto& s : sections_) {
    if (IEquals(s.name, name)) return &s;
  }
  return nullptr;
}

SettingsStore::Value* SettingsStore::Impl::FindValue(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (!s) return nullptr;
  for (auto& v : s->values) {
    if (IEquals(v.name, key)) return &v;
  }
  return nullptr;
}

bool SettingsStore::Impl::AddSection(const std::string& name) {
  if (name.empty() || FindSection(name)) return false;  // the root always exists
  sections_.push_back(Section{name, {}});
  return true;
}

bool SettingsStore::Impl::SetValue(const std::string& section, const Value& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{section, {}});
    s = &sections_.back();
  }
  for (auto& v : s->values) {
    if (!IEquals(v.name, value.name)) continue;
    const bool same = v.type == value.type &&
                      (value.type == ValueType::kInt ? v.number == value.number : v.text == value.text);
    v.type = value.type;
    v.text = value.type == ValueType::kString ? value.text : std::string();
    v.number = value.type == ValueType::kInt ? value.number : 0;
    return !same;
  }
  s->values.push_back(value);
  return true;
}

bool SettingsStore::Impl::DeleteValue(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (!s) return false;
  for (auto it = s->values.begin(); it != s->values.end(); ++it) {
    if (IEquals(it->name, key)) {
      s->values.erase(it);
      return true;
    }
  }
  return false;
}

bool SettingsStore::Impl::DeleteSection(std::string_view name) {
  const auto before = sections_.size();
  std::erase_if(sections_, [&](const Section& s) { return IsAtOrBelow(s.name, name); });
  return sections_.size() != before;
}

bool SettingsStore::Impl::ApplyChange(const regfile::Change& change) {
  switch (change.kind) {
    case regfile::Change::Kind::kAddSection:
      return AddSection(change.section);
    case regfile::Change::Kind::kDeleteSection:
      return DeleteSection(change.section);
    case regfile::Change::Kind::kSetValue:
      return SetValue(change.section, change.value);
    case regfile::Change::Kind::kDeleteValue:
      return DeleteValue(change.section, change.value.name);
  }
  return false;
}

bool SettingsStore::Impl::Acceptable(const std::string& section, const std::string& key,
                                     const std::string* text) {
  if (!NameFitsFile(section) || !NameFitsFile(key)) {
    logsink::Write("Settings: a name with a line break or NUL byte is not stored (section \"" +
                   section.substr(0, 40) + "\", key \"" + key.substr(0, 40) + "\")");
    return false;
  }
  if (text && text->size() > kMaxValueBytes) {
    logsink::Write("Settings: value of " + section + "\\" + key + " is longer than " +
                   std::to_string(kMaxValueBytes) + " bytes and is not stored");
    return false;
  }
  return true;
}

std::vector<SettingsStore::Section> SettingsStore::Impl::Snapshot() const {
  std::vector<Section> out;
  for (const auto& s : sections_) {
    if (s.name.empty() && !s.values.empty()) out.insert(out.begin(), s);
  }
  for (const auto& s : sections_) {
    if (!s.name.empty()) out.push_back(s);
  }
  return out;
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)), impl_(new Impl(path_)) {}

SettingsStore::~SettingsStore() { delete impl_; }

SettingsStore& SettingsStore::Instance() {
  const SharedStateLock lock(SharedStateMutex());
  if (!g_instance) g_instance = new SettingsStore(platform::ConfigFolder() + "/" + kFileName);
  return *g_instance;
}

void SettingsStore::ResetForTest() {
  delete g_instance;
  g_instance = nullptr;
}

std::string SettingsStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& def) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  const Value* v = impl_->FindValue(section, key);
  if (!v) return def;
  return v->type == ValueType::kInt ? std::to_string(v->number) : v->text;
}

std::int32_t SettingsStore::GetInt(const std::string& section, const std::string& key, std::int32_t def) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  const Value* v = impl_->FindValue(section, key);
  if (!v) return def;
  return v->type == ValueType::kInt ? v->number : TextToInt(v->text);
}

void SettingsStore::SetString(const std::string& section, const std::string& key, const std::string& value) {
  const SharedStateLock lock(SharedStateMutex());
  if (!impl_->Acceptable(section, key, &value)) return;
  impl_->Refresh();
  impl_->SetValue(section, Value{key, ValueType::kString, value, 0});
  impl_->Save();
}

void SettingsStore::SetInt(const std::string& section, const std::string& key, std::int32_t value) {
  const SharedStateLock lock(SharedStateMutex());
  if (!impl_->Acceptable(section, key, nullptr)) return;
  impl_->Refresh();
  impl_->SetValue(section, Value{key, ValueType::kInt, "", value});
  impl_->Save();
}

bool SettingsStore::IsOnIff1(const std::string& section, const std::string& key) {
  return GetString(section, key) == "1";
}

bool SettingsStore::IsOnUnless0(const std::string& section, const std::string& key) {
  return GetString(section, key) != "0";
}

bool SettingsStore::Has(const std::string& section, const std::string& key) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  return impl_->FindValue(section, key) != nullptr;
}

void SettingsStore::Remove(const std::string& section, const std::string& key) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  if (impl_->DeleteValue(section, key)) impl_->Save();
}

void SettingsStore::RemoveSection(const std::string& section) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  if (impl_->DeleteSection(section)) impl_->Save();
}

std::vector<SettingsStore::Section> SettingsStore::Snapshot() {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  return impl_->Snapshot();
}

void SettingsStore::Merge(const std::vector<Section>& sections) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  bool changed = false;
  for (const auto& s : sections) {
    if (!impl_->Acceptable(s.name, "", nullptr)) continue;
    changed |= impl_->AddSection(s.name);
    for (const auto& v : s.values) {
      if (!impl_->Acceptable(s.name, v.name, v.type == ValueType::kString ? &v.text : nullptr)) {
        continue;
      }
      changed |= impl_->SetValue(s.name, v);
    }
  }
  if (changed) impl_->Save();
}

void SettingsStore::Apply(const std::vector<regfile::Change>& changes) {
  const SharedStateLock lock(SharedStateMutex());
  impl_->Refresh();
  bool changed = false;
  for (const auto& c : changes) {
    const bool sets = c.kind == regfile::Change::Kind::kSetValue && c.value.type == ValueType::kString;
    if (!impl_->Acceptable(c.section, c.value.name, sets ? &c.value.text : nullptr)) continue;
    changed |= impl_->ApplyChange(c);
  }
  if (changed) impl_->Save();
}
