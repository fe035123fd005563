// File chooser filters of the program ("Text|pattern|Text|pattern||", as the
// Import View and the XML export give them) as Qt name filters
// ("Text (patterns)"). A "*.*" pattern becomes "*": file names here need no
// dot; a missing pattern stands for all files. Patterns separated by ";" are
// listed with spaces. A text that already
// ends with its patterns in brackets gets them replaced by the translated
// ones; other texts get them appended. Stops at the first empty text.
#pragma once

#include <QStringList>
#include <string_view>

QStringList QtNameFilters(std::string_view filter);
