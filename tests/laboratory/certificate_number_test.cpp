/*
 * Checks the numbering of certificates: which patterns are accepted, how date and sequence are
 * filled in, and how the next sequence number is drawn from a file. Formatting takes the sequence
 * as an argument, so the pattern tests need no file. The sequence file is the only state that
 * calls share, and the later tests give it a fresh temporary folder each.
 */
#include "laboratory/certificate_number.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "specifications/errors.h"

namespace dmm {
namespace {

using namespace std::chrono;

TEST(CertificateNumberTest, PatternsFilledIn) {
    // Month and day have one digit each, so the leading zeros show: {yy}{mm}{dd} gives 260307.
    const year_month_day issued{year(2026), month(3), day(7)};
    const struct {
        std::string_view pattern;
        unsigned long long sequence;
        std::string_view number;
    } cases[] = {
        {"CAL-{yyyy}-{seq:4}", 42, "CAL-2026-0042"},
        {"CAL-{yyyy}-{seq:4}", 123456, "CAL-2026-123456"},  // never cut short
        {"{yy}{mm}{dd}/{seq}", 7, "260307/7"},
        {"Zertifikat Nr. {seq:2} – {yyyy}", 3, "Zertifikat Nr. 03 – 2026"},
    };
    for (const auto& c : cases) {
        // No problem is reported as nullopt, which is asserted for each pattern before it is used
        // for formatting. The width in {seq:4} is a minimum: 42 becomes 0042, while 123456 keeps
        // its six digits.
        EXPECT_EQ(certificate_number_pattern_problem(c.pattern), std::nullopt) << c.pattern;
        EXPECT_EQ(format_certificate_number(c.pattern, issued, c.sequence), c.number) << c.pattern;
    }
}

TEST(CertificateNumberTest, PatternsRefused) {
    const struct {
        std::string_view pattern;
        std::string_view problem;
    } cases[] = {
        {"CAL-{yyyy}", "must hold {seq} or {seq:N} exactly once"},
        {"{seq}-{seq:3}", "must hold {seq} or {seq:N} exactly once"},
        {"CAL-{seq:0}",
         "has '{seq:0}'; it may use {yyyy}, {yy}, {mm}, {dd} and {seq} or {seq:N} with N from 1 to 12"},
        {"CAL-{seq:13}",
         "has '{seq:13}'; it may use {yyyy}, {yy}, {mm}, {dd} and {seq} or {seq:N} with N from 1 to 12"},
        {"CAL-{customer}-{seq}",
         "has '{customer}'; it may use {yyyy}, {yy}, {mm}, {dd} and {seq} or {seq:N} with N from 1 to 12"},
        {"CAL-{seq", "has a '{' without its '}'"},
        {"CAL}-{seq}", "has a '}' without its '{'"},
        {"CAL\n{seq}", "must not hold control characters"},
    };
    // The whole text is compared. Widths 0 and 13 lie just outside the permitted 1 to 12, so they
    // pin both limits.
    for (const auto& c : cases)
        EXPECT_EQ(certificate_number_pattern_problem(c.pattern), c.problem) << c.pattern;
}

// Windows and programs that approve at the same moment never take the same number.
TEST(CertificateNumberTest, SequenceNeverGivesOneNumberTwice) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The data folder does not exist yet, so the first call has to create it as well as the file,
    // and starts at 1.
    const QString path = folder.filePath("data/certificate-sequence");
    EXPECT_EQ(take_certificate_sequence(path), 1U);

    constexpr int kThreads = 4, kEach = 20;
    // Sized before the threads start, so each one appends to its own inner vector and the test
    // needs no lock of its own.
    std::vector<std::vector<unsigned long long>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                taken[static_cast<std::size_t>(t)].push_back(take_certificate_sequence(path));
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<unsigned long long> all;
    for (const auto& some : taken) all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    std::vector<unsigned long long> expected(kThreads * kEach);
    // The number 1 is already taken, so the 80 calls must yield 2 to 81. Comparing the sorted list
    // finds gaps as well as duplicates.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i + 2;
    EXPECT_EQ(all, expected);
}

TEST(CertificateNumberTest, ASequenceFileThatHoldsNoNumberIsRefused) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("certificate-sequence");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("twelve\n");
    // Closing writes out the buffered text, so the call below finds it in the file.
    file.close();
    // Unreadable content must throw; starting again at 1 instead could repeat numbers already
    // given out.
    EXPECT_THROW(take_certificate_sequence(path), InvalidValueError);
}

}  // namespace
}  // namespace dmm
