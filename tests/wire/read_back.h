// A message encodes to exactly these bytes and the bytes decode to the same message.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace veld::wire {

template <typename M>
void expectReadsBack(const M& message, const std::string& bytes) {
    EXPECT_EQ(message.encode(), bytes);
    EXPECT_EQ(M::tryDecode(bytes), message);
}

}  // namespace veld::wire
