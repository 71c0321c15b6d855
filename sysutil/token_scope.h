// Scoped helpers of the token checks: the token a check asks (the caller's,
// or the process's own, opened and closed here) and a zero-filled global
// block for the token information.
#pragma once

#include "handleapi.h"
#include "processthreadsapi.h"
#include "winbase.h"

class TokenScope {
 public:
  TokenScope(HANDLE given, DWORD access) : token_(given) {
    if (!token_ && OpenProcessToken(GetCurrentProcess(), access, &token_)) owned_ = true;
  }
  ~TokenScope() {
    if (owned_) CloseHandle(token_);
  }
  TokenScope(const TokenScope&) = delete;
  TokenScope& operator=(const TokenScope&) = delete;
  HANDLE get() const { return token_; }

 private:
  HANDLE token_ = nullptr;
  bool owned_ = false;
};

class ZeroedGlobalBlock {
 public:
  explicit ZeroedGlobalBlock(SIZE_T size) : block_(GlobalAlloc(GMEM_ZEROINIT, size)) {}
  ~ZeroedGlobalBlock() {
    if (block_) GlobalFree(block_);
  }
  ZeroedGlobalBlock(const ZeroedGlobalBlock&) = delete;
  ZeroedGlobalBlock& operator=(const ZeroedGlobalBlock&) = delete;
  HGLOBAL get() const { return block_; }

 private:
  HGLOBAL block_;
};
