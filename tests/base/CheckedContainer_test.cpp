#include "base/CheckedContainer.h"

#include "platform/messages.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

struct tElem16 {
    int32_t a = 0, b = 0, c = 0, d = 0;
};
static_assert(sizeof(tElem16) == 16);

size_t CountCloses()
{
    size_t n = 0;
    for (const auto& m : platform::TakeRecordedMessages())
        if (m.nMsg == platform::WM_CLOSE) ++n;
    return n;
}

TEST(CheckedVector, BadIndexLogsClosesAndReturnsElementZero)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    platform::TakeRecordedMessages();

    cCheckedVector<tElem16> v(3);
    v[0].a = 7;
    tElem16& r = v.At(5);
    EXPECT_EQ(&r, &v[0]);
    EXPECT_EQ(game.ReportText(), "err V[5] ( 3 , 16 )\n");
    EXPECT_EQ(CountCloses(), 1u);

    const struct {
        int32_t nIndex;
        const char* szLine;
    } bad[] = {{-1, "err V[-1] ( 3 , 16 )\n"}, {3, "err V[3] ( 3 , 16 )\n"}, {-2147483647 - 1, "err V[-2147483648] ( 3 , 16 )\n"}};
    for (const auto& c : bad) {
        game.OpenReport();
        EXPECT_EQ(&v.At(c.nIndex), &v[0]) << c.nIndex;
        EXPECT_EQ(game.ReportText(), c.szLine);
        EXPECT_EQ(CountCloses(), 1u) << c.nIndex;
    }

    // Valid accesses log nothing and post nothing.
    game.OpenReport();
    EXPECT_EQ(&v.At(2), &v[2]);
    EXPECT_EQ(game.ReportText(), "");
    EXPECT_EQ(CountCloses(), 0u);
}

TEST(CheckedVector, EmptyVectorGivesASpareDefaultElement)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    platform::TakeRecordedMessages();

    cCheckedVector<int32_t> v;
    EXPECT_EQ(v.Size(), 0u);
    int32_t& r = v.At(0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(game.ReportText(), "err V[0] ( 0 , 4 )\n");
    EXPECT_EQ(CountCloses(), 1u);
    r = 5; // the caller may write; nothing outside the spare changes
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.At(1), 0); // and the next bad access starts from a default element again

    const cCheckedVector<uint8_t> cv;
    EXPECT_EQ(cv.At(-1), 0);
    EXPECT_EQ(CountCloses(), 2u);
}

TEST(CheckedVector, SetAll)
{
    cCheckedVector<uint8_t> v(4, 1);
    v.SetAll(9);
    EXPECT_EQ(v, (std::vector<uint8_t>{9, 9, 9, 9}));
    cCheckedVector<uint8_t> empty;
    empty.SetAll(3);
    EXPECT_TRUE(empty.empty());
}

TEST(CheckedList, StepsToTheElementAndSharesOneSparePerType)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    platform::TakeRecordedMessages();

    cCheckedList<tElem16> a, b;
    for (int i = 0; i < 3; ++i) a.push_back(tElem16{i, 0, 0, 0});
    EXPECT_EQ(a.At(2).a, 2);
    EXPECT_EQ(game.ReportText(), "");

    tElem16& s1 = a.At(3);
    s1.b = 42; // persists until the next bad access reads it
    tElem16& s2 = b.At(-1);
    EXPECT_EQ(&s1, &s2);
    EXPECT_EQ(s2.b, 42);
    EXPECT_EQ(game.ReportText(), "err L[3] ( 3 , 16 )\nerr L[-1] ( 0 , 16 )\n");
    EXPECT_EQ(CountCloses(), 2u);
    EXPECT_EQ(a.size(), 3u);
}

} // namespace
