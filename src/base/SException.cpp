/*
 * Builds the full text once, for example "Bad tag(SParser, 12)", and logs the message with its
 * location on construction.
 */
#include "base/SException.h"

#include "base/AppLog.h"

SException::SException(std::string message, std::string module, int line)
    : message_(std::move(message)), module_(std::move(module)), line_(line) {
  text_ = message_ + "(" + module_ + ", " + std::to_string(line_) + ")";
  AppLog::Instance().WriteAt("Exception: " + message_, module_, line_);
}
