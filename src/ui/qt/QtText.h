// Texts cross into Qt here: the program's texts are single-byte (Latin-1),
// file paths are the file system's bytes.
#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

inline QString ToQt(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }

inline QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

inline std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }
