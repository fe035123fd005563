// Syntax checks of the basic header, application header and user header
// blocks. Each takes the whole block text (braces included) and reports the
// first failing step; none changes the block or throws, except that a failing
// pattern is shown and its RegexError raised.
//
// User header: the tags 103, 113, 108, 119, 423, 106, 424, 111, 121, 115, 165,
// 433 and 434 (Standards Release 2021), each at most once and in this order;
// 115 is also still accepted in its older place right after 108. 113 holds 1
// to 4 characters; the values of 103, 108, 115 and 119 hold letters, digits,
// / - ? : ( ) . , ' + and the backslash; the newer tags may hold blanks too
// (narratives of 165, 433, 434).
#pragma once

#include <string>
#include <string_view>

#include "blocks/BlockCheckResult.h"

BlockCheckResult CheckBasicHeader(std::string_view block);
// Dispatches on position 3 ("I" or "O").
BlockCheckResult CheckApplicationHeader(std::string_view block);
BlockCheckResult CheckInputApplicationHeader(std::string_view block);
// An empty block passes.
BlockCheckResult CheckOutputApplicationHeader(std::string_view block);
// An empty block passes.
BlockCheckResult CheckUserHeader(std::string_view block);

// Ten digits read as five two-digit numbers: hour 0-24, minute 0-59, year
// 0-99, month 1-12, day 1-31 (not checked against the month).
bool IsValidTimeDate(std::string_view hhmmyymmdd);
bool IsValidDateTime(std::string_view yymmddhhmm);

// The whole user header pattern.
const std::string& UserHeaderPattern();
