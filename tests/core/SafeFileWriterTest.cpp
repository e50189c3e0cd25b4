#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/io/SafeFileWriter.h"
#include "fixtures/TempDir.h"

namespace kovis {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadFileBytes;
using fixtures::WriteFileBytes;

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Names in the directory that are not `keep`: a save must leave no temporary file behind.
int StrayFiles(const fs::path& dir, std::initializer_list<std::string> keep) {
    int stray = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::find(keep.begin(), keep.end(), entry.path().filename().string()) == keep.end()) ++stray;
    return stray;
}

TEST(SafeFileWriter, SymbolicLinkTargetIsReplacedAndTheLinkStays) {
    fixtures::TempDir dir;
    fs::create_directory(dir.path() / "real");
    WriteFileBytes(dir.file("real/data.csv"), "old");
    fs::create_symlink("real/data.csv", dir.path() / "link.csv");  // relative to the link's directory
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.file("link.csv"), "new", &error)) << error;
    EXPECT_TRUE(S_ISLNK(StatOf(dir.file("link.csv")).st_mode));
    EXPECT_EQ(ReadFileBytes(dir.file("real/data.csv")), "new");
    EXPECT_EQ(StrayFiles(dir.path() / "real", {"data.csv"}), 0);
}

TEST(SafeFileWriter, DanglingLinkCreatesItsTarget) {
    fixtures::TempDir dir;
    fs::create_symlink(dir.file("made.bmp"), dir.path() / "link.bmp");
    ASSERT_TRUE(WriteFileAtomically(dir.file("link.bmp"), "pixels"));
    EXPECT_TRUE(S_ISLNK(StatOf(dir.file("link.bmp")).st_mode));
    EXPECT_EQ(ReadFileBytes(dir.file("made.bmp")), "pixels");
}

TEST(SafeFileWriter, HardLinksStayOneFile) {
    fixtures::TempDir dir;
    WriteFileBytes(dir.file("a.csv"), "a much longer old content than the new one");
    fs::create_hard_link(dir.file("a.csv"), dir.file("b.csv"));
    ino_t inode = StatOf(dir.file("a.csv")).st_ino;
    ASSERT_TRUE(WriteFileAtomically(dir.file("a.csv"), "new"));
    EXPECT_EQ(ReadFileBytes(dir.file("b.csv")), "new");
    EXPECT_EQ(StatOf(dir.file("a.csv")).st_ino, inode);
    EXPECT_EQ(StatOf(dir.file("a.csv")).st_nlink, 2u);
    EXPECT_EQ(StrayFiles(dir.path(), {"a.csv", "b.csv"}), 0);
}

TEST(SafeFileWriter, ExistingFileKeepsItsPermissionBits) {
    fixtures::TempDir dir;
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        std::string path = dir.file("secret.txt");
        WriteFileBytes(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        EXPECT_EQ(ReadFileBytes(path), "new");
    }
}

TEST(SafeFileWriter, NewFileGetsTheUsualPermissions) {
    fixtures::TempDir dir;
    mode_t mask = umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir.file("new.csv"), "x"));
    umask(mask);
    EXPECT_EQ(StatOf(dir.file("new.csv")).st_mode & 0777, 0644u);
}

// A directory, and a FIFO nothing reads, are refused and kept; devices are written as streams.
TEST(SafeFileWriter, WhatIsNotARegularFileIsStreamedOrRefused) {
    fixtures::TempDir dir;
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.path() / "null-link");
    for (std::string path : {dir.file("folder"), dir.file("fifo")}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, "data", &error));
        EXPECT_FALSE(error.empty());
    }
    for (std::string path : {std::string("/dev/null"), dir.file("null-link")}) {
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(path, "data", &error)) << path << ": " << error;
    }
    EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
    EXPECT_TRUE(S_ISDIR(StatOf(dir.file("folder")).st_mode));
    EXPECT_TRUE(S_ISFIFO(StatOf(dir.file("fifo")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(dir.file("null-link")).st_mode));
    EXPECT_EQ(StrayFiles(dir.path(), {"folder", "fifo", "null-link"}), 0);
}

// /dev/stdout and its kin name a descriptor: written through it, after what it already holds,
// never renamed over the file behind it.
TEST(SafeFileWriter, DescriptorPathsAreWrittenAsStreams) {
    fixtures::TempDir dir;
    for (std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        int fd = open(dir.file("shell.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "before\n", 7), 7);
        const ino_t inode = StatOf(dir.file("shell.txt")).st_ino;
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(prefix + std::to_string(fd), "after\n", &error)) << error;
        close(fd);
        EXPECT_EQ(ReadFileBytes(dir.file("shell.txt")), "before\nafter\n") << prefix;
        EXPECT_EQ(StatOf(dir.file("shell.txt")).st_ino, inode);
        EXPECT_EQ(StrayFiles(dir.path(), {"shell.txt"}), 0);
    }
    // A descriptor open on an input is refused like the input's own name.
    WriteFileBytes(dir.file("in.bmp"), "input");
    InputFileGuard input(dir.file("in.bmp"));
    int fd = open(dir.file("in.bmp").c_str(), O_WRONLY | O_APPEND);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/dev/fd/" + std::to_string(fd), "x", &error));
    EXPECT_EQ(error, "the output is the input file");
    close(fd);
    EXPECT_EQ(ReadFileBytes(dir.file("in.bmp")), "input");
}

// On a nearly full disk the output is refused before anything is written: a hard-linked target
// keeps its old content (the rewrite in place needs room for the new one first).
TEST(SafeFileWriter, ANearlyFullDiskRefusesBeforeWriting) {
    fixtures::TempDir dir;
    WriteFileBytes(dir.file("a.bmp"), "old");
    fs::create_hard_link(dir.file("a.bmp"), dir.file("b.bmp"));
    const std::string big(200000, 'n');
    SetFreeSpaceForTests(50000);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.file("a.bmp"), big, &error));
    EXPECT_NE(error.find("200000 bytes"), std::string::npos) << error;
    EXPECT_NE(error.find("50000 bytes free"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(dir.file("b.bmp")), "old");
    EXPECT_EQ(StrayFiles(dir.path(), {"a.bmp", "b.bmp"}), 0);

    SafeFileWriter sized(dir.file("new.bmp"));
    EXPECT_FALSE(sized.reserve(big.size()));
    EXPECT_NE(sized.error().find("50000 bytes free"), std::string::npos) << sized.error();
    SetFreeSpaceForTests(std::nullopt);
    EXPECT_TRUE(WriteFileAtomically(dir.file("a.bmp"), big, &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.file("b.bmp")), big);
}

TEST(SafeFileWriter, TheInputFileIsRefusedByAnyOfItsNames) {
    fixtures::TempDir dir;
    WriteFileBytes(dir.file("in.h5"), "input bytes");
    fs::create_symlink("in.h5", dir.path() / "alias.h5");
    fs::create_hard_link(dir.file("in.h5"), dir.file("hard.h5"));
    {
        InputFileGuard input(dir.file("in.h5"));
        for (std::string path : {dir.file("in.h5"), dir.file("alias.h5"), dir.file("hard.h5"),
                                 dir.path().string() + "/./in.h5"}) {
            SCOPED_TRACE(path);
            std::string error;
            EXPECT_FALSE(WriteFileAtomically(path, "csv", &error));
            EXPECT_EQ(error, "the output is the input file");
        }
        EXPECT_TRUE(WriteFileAtomically(dir.file("other.csv"), "csv"));
    }
    EXPECT_EQ(ReadFileBytes(dir.file("in.h5")), "input bytes");
    // Once the reading is over, the file is an ordinary output again.
    EXPECT_TRUE(WriteFileAtomically(dir.file("in.h5"), "csv"));
}

TEST(SafeFileWriter, TheLongestValidNameCanBeSaved) {
    fixtures::TempDir dir;
    std::string name(255, 'n');
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.file(name), "x", &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.file(name)), "x");
}

// Runs `body` in a child process and returns its wait status.
template <typename F>
int InChild(F body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(SafeFileWriter, ASignalDuringTheSaveRemovesTheTemporaryFile) {
    fixtures::TempDir dir;
    WriteFileBytes(dir.file("out.bmp"), "old");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal the test runs with ignored (SIGINT in a shell's background job) stays ignored
        // by design: nothing to observe then.
        struct sigaction current {};
        sigaction(sig, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;
        int status = InChild([&] {
            SafeFileWriter writer(dir.file("out.bmp"));
            writer.write("half of the new pict");
            raise(sig);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(StrayFiles(dir.path(), {"out.bmp"}), 0);
        EXPECT_EQ(ReadFileBytes(dir.file("out.bmp")), "old");
    }
}

// Signals that arrive while a hard-linked target is rewritten in place wait for the rewrite: the
// target holds all of the old or all of the new content, never part of each. A timer sends them
// (to the process, as kill does) at delays that land before, during and after the rewrite.
TEST(SafeFileWriter, ASignalDuringAnInPlaceRewriteWaitsForIt) {
    fixtures::TempDir dir;
    const std::size_t size = std::size_t{24} << 20;
    struct sigaction hangup {};
    sigaction(SIGHUP, nullptr, &hangup);
    const int sig = hangup.sa_handler == SIG_IGN ? SIGTERM : SIGHUP;  // an ignored one never ends the child
    for (long delayMicroseconds : {200L, 2000L, 8000L, 30000L, 100000L}) {
        WriteFileBytes(dir.file("a.bmp"), std::string(size, 'o'));
        fs::remove(dir.file("b.bmp"));
        fs::create_hard_link(dir.file("a.bmp"), dir.file("b.bmp"));
        int status = InChild([&] {
            SafeFileWriter writer(dir.file("a.bmp"));
            writer.write(std::string(size, 'n'));
            timer_t timer;
            sigevent event{};
            event.sigev_notify = SIGEV_SIGNAL;
            event.sigev_signo = sig;
            timer_create(CLOCK_MONOTONIC, &event, &timer);
            itimerspec when{};
            when.it_value.tv_nsec = delayMicroseconds * 1000;
            when.it_interval.tv_nsec = 1000000;
            timer_settime(timer, 0, &when, nullptr);
            writer.commit();
            for (;;) pause();
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << delayMicroseconds;
        EXPECT_EQ(WTERMSIG(status), sig);
        const std::string content = ReadFileBytes(dir.file("b.bmp"));
        ASSERT_EQ(content.size(), size) << delayMicroseconds;
        EXPECT_TRUE(content == std::string(size, 'o') || content == std::string(size, 'n')) << delayMicroseconds;
        EXPECT_EQ(StrayFiles(dir.path(), {"a.bmp", "b.bmp"}), 0) << delayMicroseconds;
    }
}

TEST(SafeFileWriter, AFailedWriteNamesItsReasonAndKeepsTheOldFile) {
    fixtures::TempDir dir;
    WriteFileBytes(dir.file("out.csv"), "old");
    int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        bool saved = WriteFileAtomically(dir.file("out.csv"), std::string(100000, 'v'), &error);
        _exit(!saved && error == "cannot write the file: File too large" ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFileBytes(dir.file("out.csv")), "old");
    EXPECT_EQ(StrayFiles(dir.path(), {"out.csv"}), 0);
}

}  // namespace
}  // namespace kovis
