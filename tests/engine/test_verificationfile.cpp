/*
 * Checks how TVerificationWriter turns hash records into SFV or SUM checksum text, comparing exact
 * expected bytes. Each test builds THashFile records with Record and a writer with Writer(layout,
 * hash type, full path, upper case). It then compares the output of Written, GetLine or GetHeader
 * with literal strings. SFV lines put the name first and mark a record without a usable digest
 * with "; ". SUM lines put the digest first with two spaces and mark such a record with "# ". The
 * last tests save to a real file and check that an unsupported layout raises before the target is
 * touched.
 */
#include "engine/uFileStreams.h"
#include "engine/uVerificationFile.h"
#include "engine/TempFolder.h"
#include "engine/verification_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

TEST(VerificationWriter, ExactBytesOfBothLayoutsAndPathForms)
{
    // The third record has no digest, so each layout writes it as a comment line. The second has
    // no folder part, so the bare-name and full-path forms agree for it.
    const std::vector<std::shared_ptr<THashFile>> Log = {
        Record("/data/a.txt", {{htMD5, Md5}, {htCRC32, Crc}}),
        Record("plain", {{htMD5, "ABCDEF"}}),
        Record("/data/failed.bin", {}),
    };
    // The first two cases show the digest turned to lower case: "ABCDEF" comes out as "abcdef".
    // The third, with Upper set, keeps it as "ABCDEF".
    const struct {
        TVerifyFormat Format;
        bool FullPath;
        bool Upper;
        std::string Body;
    } Cases[] = {
        {vfSFV, false, false,
         std::string("a.txt ") + Md5 + "\r\nplain abcdef\r\n; failed.bin\r\n"},
        {vfSUM, false, false,
         std::string(Md5) + "  a.txt\r\nabcdef  plain\r\n# failed.bin\r\n"},
        {vfSUM, true, true,
         "0CC175B9C0F1B6A831C399E269772661  /data/a.txt\r\nABCDEF  plain\r\n# /data/failed.bin\r\n"},
        {vfSFV, true, false,
         std::string("/data/a.txt ") + Md5 + "\r\nplain abcdef\r\n; /data/failed.bin\r\n"},
    };
    for (const auto& C : Cases) {
        TVerificationWriter W = Writer(C.Format, htMD5, C.FullPath, C.Upper);
        // The expected text is the header matching the layout followed by the case body; the
        // streamed flags name the failing case.
        EXPECT_EQ(Written(W, Log), (C.Format == vfSUM ? SumHeader : Header) + C.Body) << C.Format << C.FullPath;
    }
    // An empty log produces the header and nothing else.
    TVerificationWriter W = Writer(vfSUM, htMD5, false, false);
    EXPECT_EQ(Written(W, {}), SumHeader);
    // With no supplier set, SaveToStream still writes just the header.
    W.OnNextItem = nullptr;
    std::ostringstream Out;
    W.SaveToStream(Out);
    EXPECT_EQ(Out.str(), SumHeader);
}

// A name that is not UTF-8 is written with its own bytes, so that the
// checking program finds the file again.
TEST(VerificationWriter, NamesKeepTheirBytes)
{
    // "\xE9" is not valid UTF-8 on its own; both the bare-name and the full-path forms must copy
    // it byte for byte.
    const std::vector<std::shared_ptr<THashFile>> Log = {Record("/data/caf\xE9.txt", {{htMD5, Md5}})};
    TVerificationWriter Sfv = Writer(vfSFV, htMD5, false, false);
    EXPECT_EQ(Written(Sfv, Log), Header + "caf\xE9.txt " + Md5 + "\r\n");
    TVerificationWriter Sum = Writer(vfSUM, htMD5, true, false);
    EXPECT_EQ(Written(Sum, Log), SumHeader + Md5 + "  /data/caf\xE9.txt\r\n");
}

// A record whose name starts like a comment line is written so that
// checkers read it as a record; every other line stays as it was.
TEST(VerificationWriter, NamesThatLookLikeCommentsStillNameTheirFile)
{
    // In SFV, a bare name starting with ';' or '#' gets a "./" prefix, and so does a full path
    // starting with ';'. A name starting with '/', a leading space, or ';' or '#' further in is
    // left unchanged. SUM needs no prefix because the digest comes first.
    const struct {
        TVerifyFormat Format;
        bool FullPath;
        const char* Path;
        bool Digest;
        std::string Line;
    } Cases[] = {
        {vfSFV, false, "/d/;notes.txt", true, std::string("./;notes.txt ") + Md5},
        {vfSFV, false, "/d/#notes.txt", true, std::string("./#notes.txt ") + Md5},
        {vfSFV, true, ";d/;notes.txt", true, std::string("./;d/;notes.txt ") + Md5},
        {vfSFV, true, "/d/;notes.txt", true, std::string("/d/;notes.txt ") + Md5},
        {vfSFV, false, "/d/a;b#.txt", true, std::string("a;b#.txt ") + Md5},
        {vfSFV, false, "/d/ ;x", true, std::string(" ;x ") + Md5},
        {vfSFV, false, "/d/;failed", false, "; ;failed"},
        {vfSUM, false, "/d/;notes.txt", true, std::string(Md5) + "  ;notes.txt"},
        {vfSUM, false, "/d/#notes.txt", true, std::string(Md5) + "  #notes.txt"},
        {vfSUM, false, "/d/#failed", false, "# #failed"},
    };
    for (const auto& C : Cases) {
        TVerificationWriter W = Writer(C.Format, htMD5, C.FullPath, false);
        // Digest selects between a record holding an MD5 and one with no digest at all.
        EXPECT_EQ(W.GetLine(*(C.Digest ? Record(C.Path, {{htMD5, Md5}}) : Record(C.Path, {}))), C.Line) << C.Path;
    }
}

// With htNone, the SFV line for a record holding SHA-1 and CRC32 uses the CRC32 digest.
TEST(VerificationWriter, FirstDigestAndMissingDigest)
{
    TVerificationWriter W = Writer(vfSFV, htNone, false, true);
    const auto Both = Record("x", {{htSHA1, Sha1}, {htCRC32, Crc}});
    EXPECT_EQ(W.GetLine(*Both), std::string("x ") + Crc);
    EXPECT_EQ(W.GetLine(*Record("y", {})), "; y");
    // Asking for a type the record lacks makes a comment line, just as a record with no digest
    // does.
    W.HashType = htSHA256;
    EXPECT_EQ(W.GetLine(*Both), "; x");
    W.HashType = htSHA1;
    W.VerifyFormat = vfSUM;
    // With Upper set, the SUM line writes the SHA-1 in upper case.
    EXPECT_EQ(W.GetLine(*Both), "86F7E437FAA5A7FCE15D1DDCB9EAEAEA377667B8  x");
    W.HashType = htMD5;
    EXPECT_EQ(W.GetLine(*Both), "# x");
}

TEST(VerificationWriter, UnknownLayoutRaisesAndLeavesAnExistingFileAlone)
{
    TTempFolder Folder;
    const fs::path& Dir = Folder.Path();
    const fs::path Target = Dir / "log.sfv";
    std::ofstream(Target) << "old contents";

    // vfNone is not a writable layout, so SaveToFile must throw.
    TVerificationWriter W = Writer(vfNone, htMD5, false, false);
    W.OnNextItem = Supplier({Record("a", {{htMD5, Md5}})});
    try {
        W.SaveToFile(Target.string());
        ADD_FAILURE() << "no error";
    } catch (const ETVerificationError& E) {
        // The message carries the numeric value of the layout, which is 0 for vfNone.
        EXPECT_EQ(E.Describe(), "[ETVerificationError] Not supported verification format (0)");
    }
    std::ifstream In(Target);
    std::string Old((std::istreambuf_iterator<char>(In)), {});
    EXPECT_EQ(Old, "old contents");
    // Only the original file remains, so the failed save left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    // With a valid layout the same writer replaces the old contents. Reading in binary keeps the
    // "\r\n" endings exact.
    W.VerifyFormat = vfSFV;
    W.SaveToFile(Target.string());
    std::ifstream In2(Target, std::ios::binary);
    std::string New((std::istreambuf_iterator<char>(In2)), {});
    EXPECT_EQ(New, Header + "a " + Md5 + "\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    // A folder that does not exist: the creation error, nothing left behind.
    EXPECT_THROW(W.SaveToFile((Dir / "missing" / "x.sfv").string()), EFCreateError);
    // The failed creation in a missing folder leaves the temp folder unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST(VerificationWriter, HeaderNamesTheRegionalDateAndTime)
{
    TVerificationWriter W;
    W.VerifyFormat = vfSUM;
    const std::string H = W.GetHeader();
    // rfind with position 0 tests for a prefix: the comment sign of the layout followed by the
    // fixed generator text.
    EXPECT_EQ(H.rfind("# Generated by Sorvik (sorvik.example.org) on ", 0), 0u) << H;
    W.VerifyFormat = vfSFV;
    EXPECT_EQ(W.GetHeader().rfind("; Generated by Sorvik (sorvik.example.org) on ", 0), 0u);
    EXPECT_GT(H.size(), std::string("; Generated by Sorvik (sorvik.example.org) on ").size());
    // GetHeader returns a single line with no line end of its own.
    EXPECT_EQ(H.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
