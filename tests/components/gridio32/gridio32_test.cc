#include "src/outside/gridio32.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "components/gridio32/count_lines.h"
#include "components/gridio32/line_scan.h"
#include "tests/support/sandbox.h"

namespace {

using gridio32::Kernel;

struct Case {
  const char* name;
  std::string text;
  int lines;
};

// Lines end with LF or CRLF; a line is empty when nothing stands before its break;
// the first line is the header whatever it holds.
const Case kCases[] = {
    {"empty file", "", 0},
    {"header only, no break", "id,name", 0},
    {"header only, LF", "id,name\n", 0},
    {"header only, CRLF", "id,name\r\n", 0},
    {"LF lines", "id\n1\n2\n3\n", 3},
    {"CRLF lines", "id\r\n1\r\n2\r\n3\r\n", 3},
    {"last line without break", "id\n1\n2", 2},
    {"last CRLF line without break", "id\r\n1\r\n2", 2},
    {"empty lines inside, LF", "id\n1\n\n\n2\n", 2},
    {"empty lines inside, CRLF", "id\r\n1\r\n\r\n\r\n2\r\n", 2},
    {"empty lines at the end", "id\n1\n\n\n", 1},
    {"blank first line is the header", "\nid\n1\n", 2},
    {"blank CRLF first line is the header", "\r\nid\r\n1\r\n", 2},
    {"only line breaks", "\n\n\r\n\n", 0},
    {"mixed endings", "id\r\n1\n2\r\n\n3", 3},
    {"one-character lines", "h\na\nb\nc\n", 3},
    {"lone CR is content", "id\n\r\r\n", 1},
    {"CR-only endings are one line", "id\r1\r2\r", 0},
    {"file ending in a lone CR", "id\n1\r", 1},
    {"blank lines only spaces count", "id\n \n\t\n", 2},
    {"single LF", "\n", 0},
    {"single CR", "\r", 0},
};

TEST(GetNumberOfLinesExTest, CountsNonEmptyLinesAfterTheHeader) {
  ktvu::test::Sandbox box;
  int start_row = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = box.Write("data.dat", c.text);
    EXPECT_EQ(c.lines, GetNumberOfLinesEx(path.c_str(), ",", &start_row));
    EXPECT_EQ(c.lines, gridio32::CountDataLines(path.c_str(), 1)) << "one byte per read";
    // The scanner must agree however the file is cut into pieces.
    for (size_t piece = 1; piece <= 3; ++piece) {
      gridio32::LineScanner scanner;
      for (size_t at = 0; at < c.text.size(); at += piece) {
        scanner.Feed(reinterpret_cast<const unsigned char*>(c.text.data()) + at,
                     std::min(piece, c.text.size() - at));
      }
      EXPECT_EQ(static_cast<uint64_t>(c.lines), scanner.DataLines()) << "pieces of " << piece;
    }
  }
  EXPECT_EQ(1, start_row);  // neither read nor changed
}

TEST(GetNumberOfLinesExTest, UnopenableFilesGiveMinusOne) {
  ktvu::test::Sandbox box;
  EXPECT_EQ(-1, GetNumberOfLinesEx(box.Path("missing.dat").c_str(), ",", nullptr));
  EXPECT_EQ(-1, GetNumberOfLinesEx(box.MakeDir("dir").c_str(), ",", nullptr));
  EXPECT_EQ(-1, GetNumberOfLinesEx("", ",", nullptr));
  EXPECT_EQ(-1, GetNumberOfLinesEx(nullptr, ",", nullptr));
}

TEST(GetNumberOfLinesExTest, AcceptsBackslashSeparators) {
  ktvu::test::Sandbox box;
  box.Write("sub/data.dat", "id\n1\n2\n");
  std::string path = box.root() + "\\sub\\data.dat";
  EXPECT_EQ(2, GetNumberOfLinesEx(path.c_str(), ",", nullptr));
}

// Only regular files are counted: anything else fails at once, without waiting for a
// writer (FIFO) and without reading an endless device.
TEST(GetNumberOfLinesExTest, RefusesWhatIsNotARegularFile) {
  ktvu::test::Sandbox box;
  std::string fifo = box.Path("pipe.dat");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::string zero_link = box.Path("zero.dat");
  ASSERT_EQ(0, symlink("/dev/zero", zero_link.c_str()));
  std::string regular = box.Write("data.dat", "id\n1\n");
  std::string good_link = box.Path("link.dat");
  ASSERT_EQ(0, symlink(regular.c_str(), good_link.c_str()));
  for (const std::string& path : {fifo, zero_link, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(-1, GetNumberOfLinesEx(path.c_str(), ",", nullptr));
  }
  EXPECT_EQ(1, GetNumberOfLinesEx(good_link.c_str(), ",", nullptr));  // links are followed
}

// Reads of one byte or of one page put every chunk edge inside the data; CRLF pairs and
// empty lines that straddle an edge must count as they do in one piece.
TEST(CountDataLinesTest, ChunkEdgesDoNotChangeTheCount) {
  ktvu::test::Sandbox box;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    std::string text(page - shift, 'x');
    text += "\r\n\r\n\n";  // the edge falls before, inside or after the breaks
    text += std::string(page, 'y') + "\r\nz";
    std::string path = box.Write("data.dat", text);
    EXPECT_EQ(2, gridio32::CountDataLines(path.c_str(), page));
    EXPECT_EQ(2, gridio32::CountDataLines(path.c_str(), 3));
    EXPECT_EQ(2, gridio32::CountDataLines(path.c_str()));
  }
}

// Holes read as zero bytes, which are line content: lines made of a hole count, and a
// file of 4 GiB of holes is counted without reading them (it would take many seconds).
TEST(CountDataLinesTest, HolesCountAsZeroBytesWithoutBeingRead) {
  ktvu::test::Sandbox box;
  const off_t kGiB = off_t{1} << 30;
  struct SparseCase {
    const char* name;
    std::vector<std::pair<off_t, std::string>> writes;  // offset, bytes
    off_t size;
    int lines;
  } cases[] = {
      {"all hole", {}, 4 * kGiB, 0},
      {"header then hole", {{0, "id\n"}}, 4 * kGiB, 1},
      {"hole between lines", {{0, "id\n1\n"}, {2 * kGiB, "\n2\n"}}, 4 * kGiB, 4},
      {"hole ends in a break", {{0, "id\n"}, {kGiB, "\n"}}, kGiB + 1, 1},
  };
  for (const SparseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = box.Write("sparse.dat", "");
    ASSERT_EQ(0, truncate(path.c_str(), c.size));
    FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(nullptr, file);
    for (const auto& w : c.writes) {
      ASSERT_EQ(0, fseeko(file, w.first, SEEK_SET));
      ASSERT_EQ(w.second.size(), std::fwrite(w.second.data(), 1, w.second.size(), file));
    }
    std::fclose(file);
    EXPECT_EQ(c.lines, GetNumberOfLinesEx(path.c_str(), ",", nullptr));
  }
}

// Another thread truncates and rewrites the file while it is counted: every count is
// either one of what the file held at some moment (or a prefix of it) or a failure,
// and the process survives (a mapped file would raise SIGBUS here).
TEST(CountDataLinesTest, SurvivesAFileShrinkingAndGrowingUnderIt) {
  ktvu::test::Sandbox box;
  std::string text = "id\n";
  for (int i = 0; i < 200000; ++i) text += "value\n";
  const int full = 200000;
  std::string path = box.Write("data.dat", text);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int round = 0; round < 2000 && !stop.load(); ++round) {
      if (truncate(path.c_str(), static_cast<off_t>((round * 7919) % text.size())) != 0) break;
      FILE* out = std::fopen(path.c_str(), "wb");
      if (out == nullptr) break;
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
  });
  for (int round = 0; round < 300; ++round) {
    const int64_t count = gridio32::CountDataLines(path.c_str(), 4096);
    ASSERT_GE(count, -1);
    ASSERT_LE(count, full);
  }
  stop = true;
  writer.join();
  EXPECT_EQ(full, GetNumberOfLinesEx(path.c_str(), ",", nullptr));
}

// Random texts over an alphabet rich in breaks: every kernel agrees with the scalar
// reference at every start and length (vector bodies, word tails, byte tails).
TEST(KernelTest, AllKernelsAgreeWithTheScalarReference) {
  std::mt19937 random(12345);
  const std::string alphabets[] = {"\n\r", "\n\rab", "abcdefghijklmnopqrstuvwxyz\n"};
  std::vector<unsigned char> data;
  for (int round = 0; round < 3000; ++round) {
    const std::string& alphabet = alphabets[round % 3];
    data.resize(2 + random() % (round % 50 == 0 ? 70000 : 700));
    for (unsigned char& c : data)
      c = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
    const size_t begin = std::min<size_t>(2 + random() % 3, data.size());
    const uint64_t expected = gridio32::CountContentBreaksScalar(data.data(), begin, data.size());
    for (Kernel kernel : {Kernel::kWord, Kernel::kSse2, Kernel::kAvx2}) {
      if (!gridio32::KernelAvailable(kernel)) continue;
      ASSERT_EQ(expected, gridio32::CountContentBreaksWith(kernel, data.data(), begin, data.size()))
          << "kernel " << static_cast<int>(kernel) << ", round " << round;
    }
  }
}

// A line break in every other byte fills the byte-wide vector counters fastest: they
// must be summed before they wrap.
TEST(KernelTest, DenseBreaksDoNotWrapTheCounters) {
  std::vector<unsigned char> data(1 << 20, 'a');
  for (size_t i = 0; i < data.size(); i += 2) data[i] = '\n';
  for (Kernel kernel : {Kernel::kWord, Kernel::kSse2, Kernel::kAvx2}) {
    if (!gridio32::KernelAvailable(kernel)) continue;
    EXPECT_EQ(data.size() / 2 - 1,
              gridio32::CountContentBreaksWith(kernel, data.data(), 2, data.size()));
  }
}

}  // namespace
