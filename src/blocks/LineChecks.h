// Checks of the characters and line ends of blocks: the line-end check of the
// text block, the SWIFT character set, and the line-break check of the header
// blocks. Each reads its block only.
#pragma once

#include <string>
#include <string_view>

inline constexpr char kLineBreakInHeaderText[] =
    "Line break in 'Basic Header Block', 'Application Header Block' or 'User Header Block' not allowed.";

struct LineEndCheckResult {
  int error = 0;  // 0 passed, 1 error
  std::string text;
  int position = 0;  // of the offending character
  int column = 0;    // its distance from the start of its line
  int lines = 0;     // carriage return and line feed pairs before it
};

// Every line must end with a carriage return and a line feed: a lone carriage
// return or line feed is an error.
LineEndCheckResult CheckLineEnds(std::string_view text);

// Allowed: A-Z a-z 0-9, line feed, carriage return, blank and ' ( ) + , - . / : ? { }.
bool IsSwiftCharacter(unsigned char c);

// Position of the first character outside the set, or -1; *line_feeds (when
// given) receives the number of line feeds before it.
int FindInvalidCharacter(std::string_view block, int* line_feeds = nullptr);

// True when a line feed stands in any of the three header blocks.
bool HasHeaderLineBreak(std::string_view basic_header, std::string_view application_header,
                        std::string_view user_header);
