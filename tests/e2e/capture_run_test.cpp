// Recording through ffmpeg and the ways a recording can be refused. Short runs: a low frame rate
// and a small picture keep the whole show to a few seconds of rendering.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

// Runs the built program as a separate process through runProgram and judges it by what it leaves
// behind: exit code, standard error, folder contents and the recordings themselves, read back with
// ffprobe or byte by byte. The recording tests run short captures and check codecs, size, length,
// repeatability and permissions. Two parameterised suites feed in command lines that must be
// refused, with exit 1 for a capture that cannot be carried out and exit 2 for a bad range, and
// require that the output folder stays empty.
std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    // Trailing newlines go first, or the text after the last one would be an empty line: "a\nb\n"
    // yields "b".
    while (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    const size_t newline = trimmed.find_last_of('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

// ffprobe's answer for one stream entry, e.g. "codec_name=h264".
std::string probe(const std::string& file, const std::string& stream, const std::string& entry) {
    // In a folder of this test's own, removed when the tests end.
    const std::string listing = makeTemporaryFolder("probe") + "/listing.txt";
    // With nw=1 ffprobe leaves out its section wrappers, so the answer is plain key=value lines.
    // Its errors go into the same listing.
    const std::string command = "ffprobe -v error -select_streams " + stream + " -show_entries " +
                                entry + " -of default=nw=1 '" + file + "' > '" + listing + "' 2>&1";
    // The verdict is kept while the listing is read and removed, so a failed probe leaves no file
    // behind either.
    const bool probed = std::system(command.c_str()) == 0;
    std::string answer = readWholeFile(listing);
    std::remove(listing.c_str());
    if (!probed) {
        // Matches no expected answer, so the comparison in the calling test fails and shows this
        // text.
        return "ffprobe failed";
    }
    while (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    return answer;
}

TEST(CaptureRunTest, Mp4HoldsH264AndAacForTheWholeShow) {
    const std::string folder = makeTemporaryFolder("mp4");
    const std::string video = folder + "/show.mp4";
    const ProgramRun run =
        runProgram(DAVIRIZE_PROGRAM, {"--record", video, "--fps", "10", "--size", "320x240"},
                   DAVIRIZE_DATA_DIR);
    ASSERT_TRUE(fileExists(video)) << run.standardError;
    // The whole folder is compared, so a working file left beside the recording fails the test
    // too.
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"show.mp4"});
    // ffprobe prints the fields in its own order, not the requested one: pix_fmt is asked for
    // second but comes last.
    EXPECT_EQ(probe(video, "v:0", "stream=codec_name,pix_fmt,width,height"),
              "codec_name=h264\nwidth=320\nheight=240\npix_fmt=yuv420p");
    EXPECT_EQ(probe(video, "a:0", "stream=codec_name,sample_rate"),
              "codec_name=aac\nsample_rate=44100");
    // "duration=" is nine characters long, so substr(9) leaves the number. After a failed probe it
    // leaves "ailed", which atof turns into 0, and the check below fails.
    const double seconds = std::atof(probe(video, "v:0", "stream=duration").substr(9).c_str());
    // The show ends at 26.36 s, which at 10 frames a second is 263.6 frames; 264 whole frames last
    // 26.4 s. The tolerance is one and a half frames.
    EXPECT_NEAR(seconds, 26.4, 0.15);
}

// Both runs differ only in the file name, so anything that varies between runs, such as a time
// stamp written into the file, would show up as a difference.
TEST(CaptureRunTest, SameRunGivesTheSameBytes) {
    const std::string folder = makeTemporaryFolder("mkv");
    std::string recordings[2];
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string video = folder + "/show" + std::to_string(attempt) + ".mkv";
        const ProgramRun run =
            runProgram(DAVIRIZE_PROGRAM, {"--record", video, "--fps", "5", "--size", "320x240"},
                       DAVIRIZE_DATA_DIR);
        recordings[attempt] = readWholeFile(video);
        // Without this stop, two runs that recorded nothing would compare as equal.
        ASSERT_FALSE(recordings[attempt].empty()) << run.standardError;
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both recordings in full on a
    // mismatch.
    EXPECT_TRUE(recordings[0] == recordings[1]);
    EXPECT_EQ(probe(folder + "/show0.mkv", "v:0", "stream=codec_name"), "codec_name=ffv1");
    EXPECT_EQ(probe(folder + "/show0.mkv", "a:0", "stream=codec_name"), "codec_name=flac");
}

TEST(CaptureRunTest, OddSizesArePaddedAroundAFourByThreePicture) {
    const std::string folder = makeTemporaryFolder("wide");
    const ProgramRun run =
        runProgram(DAVIRIZE_PROGRAM, {"--frames", folder, "--fps", "2", "--size", "400x200"},
                   DAVIRIZE_DATA_DIR);
    ASSERT_FALSE(folderEntries(folder).empty()) << run.standardError;
    // Frames are numbered from 0, so at 2 frames a second number 30 lies 15 s into the show.
    // ffprobe treats a PNG as a video stream, hence "v:0". The file must keep the full 400x200
    // although that is wider than 4:3.
    EXPECT_EQ(probe(folder + "/frame_000030.png", "v:0", "stream=width,height"),
              "width=400\nheight=200");
}

// The mask drops the file type and keeps the permission bits. A failed stat gives mode_t(-1),
// which no masked mode can equal, so a missing file fails the comparison.
mode_t permissionsOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// A recording, frames and their sound are new files like any other: the user's umask says who
// may read them.
TEST(CaptureRunTest, OutputsFollowTheUmask) {
    const std::string folder = makeTemporaryFolder("umask");
    // The umask belongs to the whole process and is inherited by the programs it starts. 027 turns
    // the usual 0666 for files into 0640 and 0777 for folders into 0750.
    const mode_t previous = umask(027);
    const ProgramRun video = runProgram(
        DAVIRIZE_PROGRAM, {"--record", folder + "/show.mkv", "--fps", "2", "--size", "64x48"},
        DAVIRIZE_DATA_DIR);
    const ProgramRun frames = runProgram(
        DAVIRIZE_PROGRAM, {"--frames", folder + "/frames", "--fps", "2", "--size", "64x48"},
        DAVIRIZE_DATA_DIR);
    // Put back before the checks, so that later tests in this process create their files as usual.
    umask(previous);
    EXPECT_EQ(permissionsOf(folder + "/show.mkv"), 0640u) << video.standardError;
    // The program has to make this folder itself; the test made only its parent.
    EXPECT_EQ(permissionsOf(folder + "/frames"), 0750u) << frames.standardError;
    EXPECT_EQ(permissionsOf(folder + "/frames/frame_000000.png"), 0640u);
    EXPECT_EQ(permissionsOf(folder + "/frames/audio.wav"), 0640u);
}

// Samples of each channel in a WAV file of the show's format (16-bit stereo): its data chunk.
uint64_t wavFrames(const std::string& path) {
    const std::string bytes = readWholeFile(path);
    const size_t data = bytes.find("data");
    if (bytes.size() < 44 || data == std::string::npos) {
        return 0;
    }
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = size << 8 | uint8_t(bytes[data + 4 + size_t(i)]);
    }
    return size / 4;
}

// The number in ffprobe's answer "key=NUMBER".
double probedNumber(const std::string& answer) {
    const size_t equals = answer.find('=');
    return equals == std::string::npos ? -1 : std::atof(answer.c_str() + equals + 1);
}

// Every frame of a run lasts 1 / fps, the last as long as the others, and the sound lasts as long
// as the frames: at low rates the last picture's period reaches past the music's end, and silence
// fills it. Frame counts: the frames before the show's end at 26.38 s, from the first tick's.
struct RateCase {
    int fps;
    uint64_t frames;
};

class SoundLengthTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(SoundLengthTest, FramesAndTheirSoundAreEquallyLong) {
    const RateCase rate = GetParam();
    const std::string folder = makeTemporaryFolder("rate");
    const ProgramRun run = runProgram(
        DAVIRIZE_PROGRAM,
        {"--frames", folder + "/frames", "--fps", std::to_string(rate.fps), "--size", "16x16"},
        DAVIRIZE_DATA_DIR);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const std::vector<std::string> entries = folderEntries(folder + "/frames");
    ASSERT_EQ(entries.size(), rate.frames + 1) << run.standardError;
    EXPECT_EQ(entries.back(), "frame_" +
                                  std::string(6 - std::to_string(rate.frames - 1).size(), '0') +
                                  std::to_string(rate.frames - 1) + ".png");
    EXPECT_EQ(wavFrames(folder + "/frames/audio.wav") * uint64_t(rate.fps), rate.frames * 44100);

    // FLAC keeps every sample: the video's sound decodes to exactly the frames' length.
    const std::string video = folder + "/show.mkv";
    const ProgramRun recorded = runProgram(
        DAVIRIZE_PROGRAM, {"--record", video, "--fps", std::to_string(rate.fps), "--size", "64x48"},
        DAVIRIZE_DATA_DIR);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.standardError;
    EXPECT_EQ(probedNumber(probe(video, "v:0", "stream=nb_read_frames -count_frames")),
              double(rate.frames));
    const std::string sound = folder + "/sound.wav";
    ASSERT_EQ(std::system(("ffmpeg -v error -i '" + video + "' -map 0:a '" + sound + "'").c_str()),
              0);
    EXPECT_EQ(wavFrames(sound) * uint64_t(rate.fps), rate.frames * 44100);
}

INSTANTIATE_TEST_SUITE_P(Rates, SoundLengthTest,
                         ::testing::Values(RateCase{1, 26}, RateCase{3, 79}, RateCase{7, 184},
                                           RateCase{50, 1318}),
                         [](const ::testing::TestParamInfo<RateCase>& rate) {
                             return std::to_string(rate.param.fps) + "fps";
                         });

// AAC comes in blocks of 1024 samples: the MP4's sound ends within one of the last frame's end.
TEST(CaptureRunTest, Mp4SoundLastsToTheLastFrameAtALowRate) {
    const std::string folder = makeTemporaryFolder("mp4-rate");
    const std::string video = folder + "/show.mp4";
    const ProgramRun run = runProgram(
        DAVIRIZE_PROGRAM, {"--record", video, "--fps", "1", "--size", "64x48"}, DAVIRIZE_DATA_DIR);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NEAR(probedNumber(probe(video, "a:0", "stream=duration")), 26.0, 1024.0 / 44100);
    EXPECT_EQ(probedNumber(probe(video, "v:0", "stream=nb_read_frames -count_frames")), 26.0);
}

// The moments of the show are the same however they are written, and its last picture, the one
// the viewer holds at the end, can be recorded alone.
TEST(CaptureRunTest, LastPictureAndShortSpellingsAreMomentsOfTheShow) {
    const std::string folder = makeTemporaryFolder("moments");
    const ProgramRun last = runProgram(
        DAVIRIZE_PROGRAM, {"--frames", folder + "/last", "--from", "26.36"}, DAVIRIZE_DATA_DIR);
    ASSERT_EQ(last.exitCode, 0) << last.standardError;
    EXPECT_EQ(folderEntries(folder + "/last"),
              (std::vector<std::string>{"audio.wav", "frame_000000.png"}));
    EXPECT_EQ(wavFrames(folder + "/last/audio.wav"), 882u);

    const ProgramRun shortly = runProgram(
        DAVIRIZE_PROGRAM, {"--frames", folder + "/short", "--from", ".02", "--to", ".06"},
        DAVIRIZE_DATA_DIR);
    const ProgramRun plainly = runProgram(
        DAVIRIZE_PROGRAM, {"--frames", folder + "/plain", "--from", "0.020", "--to", "0.060"},
        DAVIRIZE_DATA_DIR);
    ASSERT_EQ(shortly.exitCode, 0) << shortly.standardError;
    ASSERT_EQ(plainly.exitCode, 0) << plainly.standardError;
    const std::vector<std::string> two = {"audio.wav", "frame_000000.png", "frame_000001.png"};
    EXPECT_EQ(folderEntries(folder + "/short"), two);
    for (const std::string& name : two) {
        EXPECT_TRUE(readWholeFile(folder + "/short/" + name) ==
                    readWholeFile(folder + "/plain/" + name))
            << name;
    }
}

struct RefusedCapture {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // An argument that is exactly OUT is replaced by out.mp4 in the test's fresh folder.
    std::vector<std::string> arguments;
    bool inEmptyFolder;  // without the data files
    bool withoutFfmpeg;
    const char* expectedInMessage;
};

class RefusedCaptureTest : public ::testing::TestWithParam<RefusedCapture> {};

TEST_P(RefusedCaptureTest, OneLineExitOneAndNoOutput) {
    const RefusedCapture& refusal = GetParam();
    const std::string folder = makeTemporaryFolder("refused");
    std::vector<std::string> arguments;
    for (const std::string& argument : refusal.arguments) {
        arguments.push_back(argument == "OUT" ? folder + "/out.mp4" : argument);
    }
    // The program also looks for its data beside itself: without them, it runs as a copy in a
    // folder of its own.
    std::string program = DAVIRIZE_PROGRAM;
    const std::string programFolder = refusal.inEmptyFolder ? makeTemporaryFolder("lone") : "";
    if (!programFolder.empty()) {
        program = programFolder + "/davirize";
        // Asserted because without the copy there would be no program to run, and exit code and
        // message would say nothing about the missing data.
        ASSERT_EQ(
            std::system(("cp '" + std::string(DAVIRIZE_PROGRAM) + "' '" + program + "'").c_str()),
            0);
    }
    // For the case without data files the empty output folder is also the starting folder, so
    // neither the place the program starts in nor the place it lies in holds them.
    const ProgramRun run =
        runProgram(program, arguments, refusal.inEmptyFolder ? folder : DAVIRIZE_DATA_DIR,
                   refusal.withoutFfmpeg ? "/nonexistent" : "");
    if (!programFolder.empty()) {
        // The copy goes first, since rmdir removes only an empty folder.
        std::remove(program.c_str());
        rmdir(programFolder.c_str());
    }
    EXPECT_EQ(run.exitCode, 1);
    // Only the last line is examined, so output printed ahead of the refusal does not matter.
    const std::string message = lastLine(run.standardError);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(message.rfind("davirize: ", 0), 0u) << run.standardError;
    EXPECT_NE(message.find(refusal.expectedInMessage), std::string::npos) << run.standardError;
    EXPECT_TRUE(folderEntries(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedCaptureTest,
    ::testing::Values(RefusedCapture{"NoFfmpeg", {"--record", "OUT"}, false, true, "ffmpeg"},
                      RefusedCapture{"UnwritableFolder",
                                     {"--record", "/nonexistent-folder/out.mp4"},
                                     false,
                                     false,
                                     "cannot write /nonexistent-folder/out.mp4"},
                      RefusedCapture{
                          "NoDataFiles", {"--record", "OUT"}, true, false, "davirize.avfs"}),
    [](const ::testing::TestParamInfo<RefusedCapture>& refusal) {
        // Gives names such as Refusals/RefusedCaptureTest.OneLineExitOneAndNoOutput/NoFfmpeg in
        // place of a bare index.
        return std::string(refusal.param.name);
    });

// A range that cannot be recorded, or that holds no frame at the run's rate, is a bad option like
// any other: one line, then the pointer to --help (not the whole usage, which would bury the
// line), exit 2, and nothing made, before the show starts.
struct BadRange {
    const char* name;
    std::vector<std::string> arguments;  // OUT stands for a frames folder in a fresh folder
    const char* expectedInMessage;
};

class BadRangeTest : public ::testing::TestWithParam<BadRange> {};

TEST_P(BadRangeTest, OneLineExitTwoAndNoOutput) {
    const std::string folder = makeTemporaryFolder("range");
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        arguments.push_back(argument.rfind("OUT", 0) == 0 ? folder + "/out" + argument.substr(3)
                                                          : argument);
    }
    const ProgramRun run = runProgram(DAVIRIZE_PROGRAM, arguments, DAVIRIZE_DATA_DIR);
    EXPECT_EQ(run.exitCode, 2);
    const std::string firstLine = run.standardError.substr(0, run.standardError.find('\n'));
    EXPECT_EQ(firstLine.rfind("davirize: ", 0), 0u) << run.standardError;
    EXPECT_NE(firstLine.find(GetParam().expectedInMessage), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError, firstLine + "\nTry 'davirize --help' for more information.\n");
    EXPECT_TRUE(folderEntries(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadRanges, BadRangeTest,
    ::testing::Values(
        BadRange{"BetweenTwoTicks", {"--frames", "OUT", "--from", "12.01"}, "--from needs seconds"},
        BadRange{"BeyondTwoDecimals", {"--frames", "OUT", "--to", "12.025"}, "--to needs seconds"},
        BadRange{"Negative", {"--frames", "OUT", "--from", "-1"}, "--from needs seconds"},
        BadRange{"NotANumber", {"--frames", "OUT", "--to", "nan"}, "--to needs seconds"},
        BadRange{"Exponent", {"--frames", "OUT", "--from", "1e1"}, "--from needs seconds"},
        BadRange{"Empty", {"--frames", "OUT", "--from="}, "--from needs seconds"},
        BadRange{"FromPastTheLastPicture",
                 {"--frames", "OUT", "--from", "26.38"},
                 "--from 26.38 is past the show's last picture, at 26.36 s"},
        BadRange{"FromFarPastTheEnd",
                 {"--frames", "OUT", "--from", "99999999999"},
                 "past the show's last picture"},
        BadRange{"ToTheFirstFrame",
                 {"--frames", "OUT", "--to", "0.02"},
                 "--to 0.02 holds no frame at 50 frames per second: the first is at 0.02 s"},
        BadRange{"RecordingToTheFirstFrame",
                 {"--record", "OUT.mkv", "--to", ".02"},
                 "--to .02 holds no frame"},
        BadRange{"AfterTheLastFrameOfALowRate",
                 {"--frames", "OUT", "--fps", "1", "--from", "26.34"},
                 "--from 26.34 holds no frame at 1 frame per second: the last is at 26.00 s"},
        BadRange{"BetweenTwoFramesOfALowRate",
                 {"--record", "OUT.mp4", "--fps", "1", "--from", "12.5", "--to", "12.9"},
                 "the nearest are at 12.00 s and 13.00 s"},
        BadRange{"ToEqualsFrom",
                 {"--frames", "OUT", "--from", "12", "--to", "12.00"},
                 "not later than --from 12"},
        BadRange{"ToBeforeFrom",
                 {"--frames", "OUT", "--to", "3", "--from", "4"},
                 "not later than --from 4"},
        BadRange{"ToZero", {"--frames", "OUT", "--to", "0"}, "not later than --from 0"},
        BadRange{"WithoutRecording", {"--from", "1"}, "--from needs --record"},
        BadRange{"ToWithoutRecording", {"--to", "1"}, "--to needs --record"}),
    [](const ::testing::TestParamInfo<BadRange>& range) { return std::string(range.param.name); });

}  // namespace
