// Two pictures of the same scene from the desktop and the ES context agree: the same size, and
// no channel more than one level apart, in at most one channel in a thousand (Mesa rounds the odd
// far pixel one level apart between GLSL and GLSL ES).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace hw::test {

inline void ExpectPicturesAgree(const std::vector<unsigned char>& a,
                                const std::vector<unsigned char>& b) {
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(a[i] - b[i]);
        differing += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1);
    EXPECT_LE(differing * 1000, a.size()) << differing << " channels differ";
}

}  // namespace hw::test
