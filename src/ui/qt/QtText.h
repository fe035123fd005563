// Texts cross into Qt here: the program's texts are single-byte (Latin-1),
// file paths are the file system's bytes; colours are the settings' RGB.
#pragma once

#include <QColor>
#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

inline QString ToQt(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }

inline QString PathToQt(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

inline std::string PathFromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Settings colours hold red in bits 0-7, green 8-15, blue 16-23.
inline QColor ToQColor(std::uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}
