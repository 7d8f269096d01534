/*
 * Runs jobs through RunSideBySide and checks that their texts come back in job order, from worker
 * processes or, with one worker, from the calling process itself. Two probes tell these cases
 * apart: a counter in ordinary memory, whose changes in a worker never reach the parent, and a
 * file of start and end marks that the processes share. A worker that dies must cost its own job's
 * result and no other.
 */
#include "levelcheck/SideBySide.h"
#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Jobs in worker processes, their results in job order.
namespace qv {
namespace {

int leftBehind = 0; // what an earlier job in the same process would leave

// Appends a line to a file shared by every worker, in one write so lines never mix.
void Mark(const std::string& file, const std::string& line) {
    // O_APPEND puts the write at the file's current end, so workers with descriptors of their own
    // do not overwrite one another.
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string text = line + "\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

TEST(SideBySide, ResultsComeInJobOrderFromFreshWorkersAtMostSoManyAtOnce) {
    test::TempDir dir;
    const std::string marks = dir.File("marks");
    const int count = 9;
    std::vector<int> order;
    std::vector<std::string> texts;
    RunSideBySide(
        count, 3,
        [&](int i) {
            // The + goes in before the sleep and the - after it, so jobs that overlap show as
            // marks without their end in between. The sleep shrinks from 180 ms for job 0 to 20 ms
            // for job 8.
            Mark(marks, "+");
            // Later jobs finish first; some results are far larger than a pipe holds.
            usleep(static_cast<useconds_t>((count - i) * 20000));
            // The number after "after" is what leftBehind held when this job began: 0 unless
            // another job ran earlier in the same process.
            const std::string text = "job " + std::to_string(i) + " after " +
                                     std::to_string(leftBehind++) +
                                     std::string(i % 2 ? 300000 : 3, '.');
            Mark(marks, "-");
            return text;
        },
        [&](int i, const JobResult& r) {
            EXPECT_TRUE(r.finished) << r.text;
            order.push_back(i);
            texts.push_back(r.text);
        });
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(texts[static_cast<size_t>(i)],
                  "job " + std::to_string(i) + " after 0" + std::string(i % 2 ? 300000 : 3, '.'));
    }
    EXPECT_EQ(leftBehind, 0); // the jobs ran elsewhere
    std::ifstream in(marks);
    int now = 0;
    int most = 0;
    // Replays the marks: + is one more job running, - one fewer. A peak of exactly 3 shows both
    // that the limit held and that three workers did overlap.
    for (std::string line; std::getline(in, line);) {
        now += line == "+" ? 1 : -1;
        most = std::max(most, now);
    }
    EXPECT_EQ(now, 0);
    EXPECT_EQ(most, 3);
}

// Here the counter does carry over from job to job, giving "1:1" and "2:2", which shows that no
// worker process was started. It is set back to 0 because the tests of this process share it.
TEST(SideBySide, OneWorkerRunsTheJobsHereInOrder) {
    std::vector<std::string> texts;
    leftBehind = 0;
    RunSideBySide(
        3, 1, [](int i) { return std::to_string(i) + ":" + std::to_string(leftBehind++); },
        [&](int, const JobResult& r) { texts.push_back(r.text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"0:0", "1:1", "2:2"}));
    leftBehind = 0;
}

TEST(SideBySide, AWorkerThatDiesIsReportedAndTheOthersGoOn) {
    std::vector<JobResult> results;
    RunSideBySide(
        4, 2,
        [](int i) {
            if (i == 1) {
                std::raise(SIGKILL); // nothing in the process can catch it
            }
            if (i == 2) {
                _exit(7);
            }
            return std::to_string(i);
        },
        [&](int, const JobResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].finished);
    EXPECT_EQ(results[0].text, "0");
    EXPECT_FALSE(results[1].finished);
    // rfind with position 0 is a starts-with test; what follows the bracket is left open.
    EXPECT_EQ(results[1].text.rfind("the worker process died of signal 9 (", 0), 0u)
        << results[1].text;
    EXPECT_FALSE(results[2].finished);
    EXPECT_EQ(results[2].text, "the worker process stopped with status 7");
    EXPECT_TRUE(results[3].finished);
    EXPECT_EQ(results[3].text, "3");
}

TEST(SideBySide, ProcessorsAvailableIsAtLeastOne) {
    EXPECT_GE(ProcessorsAvailable(), 1);
}

} // namespace
} // namespace qv
