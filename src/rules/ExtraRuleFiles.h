// The user's extra rule files: plain text files of format definitions
// (APPLICATION/ExtraFormatFile) and field detail definitions
// (APPLICATION/ExtraFieldFile), each empty by default (none).
//
// One definition per line, fields separated by the byte 0xA7:
//   format file: FMTTag, FMTContent, FMTRegExpr[, FMTDescription]
//                (at least three fields; fields after the fourth are ignored)
//   field file:  FLDRef, FLDSeqNum, FLDItemLabel, FLDRegExp, FLDType
//                [, FLDSignRegExpr, FLDCurrencyCheck, FLDNumberCheck, FLDCurMaxDecimals]
//                (at least five fields; fields after the ninth are ignored)
// Lines starting with "#" are comments; shorter lines are ignored silently.
// Lines are read in pieces of at most 1,999 bytes (a longer line gives
// several) and counted from 1, comments included.
//
// Failures: a file that cannot be opened gives the warning "Warning: Can't open
// extra format file <path>" and leaves the target empty; a line whose pattern
// does not compile gives the "Invalid entry in Extra Rule File" warning and is
// skipped; a read failure raises SException "Error reading from file <path>.".
// Warnings go through ShowMessage.
#pragma once

#include <string>

#include "rules/RuleContainers.h"

inline constexpr std::size_t kMaxExtraLineLength = 1999;

// Read the setting; when it names a file, the target is cleared and refilled
// from it. An empty setting leaves the target as it is.
void LoadExtraFormatDefinitions(FormatSpecMap& extraFormatSpecs);
void LoadExtraFieldDefinitions(FieldDetailMap& extraFieldDetails);

// The same for a given file (the target is cleared first).
void ReadExtraFormatFile(const std::string& path, FormatSpecMap& extraFormatSpecs);
void ReadExtraFieldFile(const std::string& path, FieldDetailMap& extraFieldDetails);
