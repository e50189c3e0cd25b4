#include <gtest/gtest.h>

#include <signal.h>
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

TEST(SafeFileWriter, WhatIsNotARegularFileIsRefusedAndKept) {
    fixtures::TempDir dir;
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.path() / "null-link");
    for (std::string path : {std::string("/dev/null"), dir.file("folder"), dir.file("fifo"), dir.file("null-link")}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path, "data", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
    EXPECT_TRUE(S_ISDIR(StatOf(dir.file("folder")).st_mode));
    EXPECT_TRUE(S_ISFIFO(StatOf(dir.file("fifo")).st_mode));
    EXPECT_EQ(StrayFiles(dir.path(), {"folder", "fifo", "null-link"}), 0);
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
    for (int sig : {SIGINT, SIGTERM}) {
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
