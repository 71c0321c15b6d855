// The record handed to the driver-utility library's "KuIsSupportedFunction":
// nine bytes, little-endian, no padding. The library reads it byte for byte,
// so the layout is fixed here and checked at compile time.
#pragma once

#include <bit>
#include <cstddef>

#include <windef.h>

#pragma pack(push, 1)
struct FunctionQuery {
  WORD Kind;
  WORD Reserved0;
  WORD FunctionNumber;
  BYTE Reserved1;
  BYTE Reserved2;
  BYTE Reserved3;
};
#pragma pack(pop)

static_assert(sizeof(FunctionQuery) == 9);
static_assert(offsetof(FunctionQuery, Kind) == 0);
static_assert(offsetof(FunctionQuery, Reserved0) == 2);
static_assert(offsetof(FunctionQuery, FunctionNumber) == 4);
static_assert(offsetof(FunctionQuery, Reserved1) == 6);
static_assert(offsetof(FunctionQuery, Reserved2) == 7);
static_assert(offsetof(FunctionQuery, Reserved3) == 8);
static_assert(std::endian::native == std::endian::little, "the record's integers are little-endian in memory");

// The kind of query that asks whether a platform function is present.
constexpr WORD kFunctionQueryIsPresent = 1;

// A presence query for `functionNumber`: 1, 0, functionNumber, 0, 0, 0.
constexpr FunctionQuery MakeFunctionQuery(WORD functionNumber) {
  return FunctionQuery{kFunctionQueryIsPresent, 0, functionNumber, 0, 0, 0};
}
