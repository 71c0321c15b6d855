/*
 * Checks PackSettingsPayload, which places enable, balloon and sense as four little-endian bytes
 * each at offsets 32, 36 and 40 of an otherwise zero payload.
 */
#include "settings_payload.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct PayloadCase {
  LONG enable, balloon, sense;
  // Offsets into the payload mapped to their expected byte; the test compares every byte of the
  // payload against this map, so any unlisted byte must be zero.
  std::map<std::size_t, BYTE> nonzero;  // every byte not listed is zero
};

class SettingsPayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(SettingsPayloadTest, PlacesTheValuesLittleEndianAndZeroesTheRest) {
  const PayloadCase& c = GetParam();
  const SettingsPayload payload = PackSettingsPayload(c.enable, c.balloon, c.sense);
  for (std::size_t i = 0; i < payload.size(); ++i) {
    const auto it = c.nonzero.find(i);
    EXPECT_EQ(payload[i], it == c.nonzero.end() ? 0 : it->second) << "byte " << i;
  }
}

// In the last case balloon 0x01020304 is expected as 04 03 02 01 at offsets 36 to 39, lowest byte
// first, and -1 as four 0xFF bytes at 32.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsPayloadTest,
    ::testing::Values(PayloadCase{1, 0, 1, {{32, 1}, {40, 1}}},
                      PayloadCase{5, 1, 2, {{32, 5}, {36, 1}, {40, 2}}},
                      PayloadCase{0, 0, 0, {}},
                      // Copied as they are: no clamping of odd values.
                      PayloadCase{-1, 0x01020304, 0x7FFFFFFF,
                                  {{32, 0xFF}, {33, 0xFF}, {34, 0xFF}, {35, 0xFF},
                                   {36, 0x04}, {37, 0x03}, {38, 0x02}, {39, 0x01},
                                   {40, 0xFF}, {41, 0xFF}, {42, 0xFF}, {43, 0x7F}}}));

}  // namespace
