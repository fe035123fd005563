// BlockCheckResult: the verdict of a block check: error 0 (passed) or 1, the
// error text, and the position and length of the offending part of the block
// (counted from 0 at the block's opening brace), for highlighting.
#pragma once

#include <string>
#include <utility>

struct BlockCheckResult {
  int error = 0;
  std::string text;
  int position = 0;
  int length = 0;

  bool passed() const { return error == 0; }
  static BlockCheckResult Failed(std::string text, int position, int length) {
    return BlockCheckResult{1, std::move(text), position, length};
  }
};
