// CD audio through media-control command strings sent to the "cdaudio" device. This system has no
// media-control layer: every command fails with an empty reply, so the builtins answer as with no
// CD in the drive. The sender can be replaced (tests watch the commands with it).
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/cd_audio.h"
#include "script/builtin_table.h"

namespace {

// Turns script calls about the CD drive into text commands for one replaceable sender, and the
// text replies back into numbers and flags. The CD queries look for a disc before they ask for
// anything else, so a failing sender ends in 0. Replies pass through one static buffer that the
// next command overwrites, so a reply has to be parsed or copied before another command goes out.
// The time format is state of the device shared between builtins: those that switch it to
// milliseconds put it back to tmsf before they return.
int NoMediaControl(const char*, char* reply, int size) {
    if (reply && size > 0) reply[0] = 0;
    return 1;
}

// Not null at any time, because CD_SetMciSender swaps null for the default; the callers therefore
// call it unchecked.
MciSendFunc g_send = NoMediaControl;
// The shared reply buffer of the CD operations.
char g_reply[20];

// The result points into g_reply and holds until the next Send, including those inside Present and
// Playing. The sender's return code is dropped: a failure shows as whatever text it left, normally
// none.
const char* Send(const char* command) {
    // Without the clearing, a sender that fails without writing would leave the previous answer to
    // be read as this one.
    memset(g_reply, 0, sizeof g_reply);
    g_send(command, g_reply, (int)sizeof g_reply);
    // Ends the text even if a sender fills the whole buffer, so at most 19 characters of a reply
    // survive.
    g_reply[sizeof g_reply - 1] = 0;
    return g_reply;
}

// The format must take exactly one int.
void SendNumber(const char* format, int a) {
    char command[256];
    snprintf(command, sizeof command, format, a);
    Send(command);
}

// The leading decimal digits of a text; 0 when there are none.
int LeadingNumber(const char* text) {
    long value = 0;
    // Stops at the first character that is no digit, so "03:02:15:00" gives 3.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > 0x7fffffff) return 0x7fffffff;
    }
    return (int)value;
}

bool Present() {
    Send("open cdaudio");
    // The whole reply must be "true"; an empty one counts as no disc.
    return !strcmp(Send("status cdaudio media present"), "true");
}

int TrackCount() {
    Send("open cdaudio");
    return Present() ? LeadingNumber(Send("status cdaudio number of tracks")) : 0;
}

bool Playing() {
    Send("open cdaudio");
    return Present() && !strcmp(Send("status cdaudio mode"), "playing");
}

int CurrentTrack() {
    Send("open cdaudio");
    // Needed before the position is read: in a milliseconds format the first two digits would be
    // part of a time, not a track number.
    Send("set cdaudio time format tmsf wait");
    if (!Present()) return 0;
    char two[3] = {0, 0, 0};
    // A tmsf position starts with the track: "03:02:15:00" gives "03" and so 3, and "3:" would
    // give 3 as well. An empty reply copies two zero bytes from the cleared buffer and gives 0.
    memcpy(two, Send("status cdaudio position"), 2);
    return LeadingNumber(two);
}

void F_CdInit(BuiltinArgs&) {
    Send("close cdaudio");
    Send("open cdaudio");
}
void F_CdPresent(BuiltinArgs& a) { a.SetReal(Present() ? 1 : 0); }
void F_CdNumber(BuiltinArgs& a) { a.SetReal(TrackCount()); }
void F_CdPlaying(BuiltinArgs& a) { a.SetReal(Playing() ? 1 : 0); }
void F_CdPaused(BuiltinArgs& a) {
    Send("open cdaudio");
    bool paused = false;
    if (Present()) {
        const char* mode = Send("status cdaudio mode");
        // A stopped disc counts as paused too. Both comparisons read the shared buffer, so no
        // command may come between them.
        paused = !strcmp(mode, "paused") || !strcmp(mode, "stopped");
    }
    a.SetReal(paused ? 1 : 0);
}
void F_CdTrack(BuiltinArgs& a) { a.SetReal(CurrentTrack()); }
void F_CdLength(BuiltinArgs& a) {
    Send("open cdaudio");
    Send("set cdaudio time format ms wait");
    int length = Present() ? LeadingNumber(Send("status cdaudio length wait")) : 0;
    // Runs with or without a disc, so the milliseconds format does not outlast the call.
    Send("set cdaudio time format tmsf wait");
    a.SetReal(length);
}
void F_CdTrackLength(BuiltinArgs& a) {
    int track = a.Int(0);
    Send("open cdaudio");
    if (track <= 0) return a.SetReal(0);
    // Tracks count from 1. Both range checks return before the format is switched, so they have
    // nothing to restore.
    if (track > TrackCount()) return a.SetReal(0);
    Send("set cdaudio time format milliseconds wait");
    int length = 0;
    if (Present()) {
        char command[256];
        snprintf(command, sizeof command, "status cdaudio length track %d", track);
        length = LeadingNumber(Send(command));
    }
    Send("set cdaudio time format tmsf wait");
    a.SetReal(length);
}
void F_CdPosition(BuiltinArgs& a) {
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    int position = Present() ? LeadingNumber(Send("status cdaudio position")) : 0;
    Send("set cdaudio time format tmsf wait");
    a.SetReal(position);
}
void F_CdTrackPosition(BuiltinArgs& a) {
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!Present()) return a.SetReal(0);
    std::string reply = Send("status cdaudio position");
    size_t first = reply.find(':');
    // Without a first colon the second search is skipped and both parts become 0.
    size_t second = first == std::string::npos ? first : reply.find(':', first + 1);
    int minutes = first == std::string::npos ? 0 : LeadingNumber(reply.c_str() + first + 1);
    int seconds = second == std::string::npos ? 0 : LeadingNumber(reply.c_str() + second + 1);
    // For "03:02:15:00" the minutes are 2 and the seconds 15, which gives 135000 ms; the frames
    // after the third colon are ignored.
    a.SetReal((double)(minutes * 60 + seconds) * 1000);
}
void F_CdPlay(BuiltinArgs& a) {
    int first = a.Int(0), last = a.Int(1);
    if (!Present()) return;
    Send("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first <= 0) first = 1;
    char command[256];
    // In tmsf a bare track number means the start of that track, so playing through the last one
    // means stopping at the next: 2 to 4 on a disc of 10 sends "from 2 to 5". When no track
    // follows, the end is left out and the disc plays out.
    if (last < TrackCount()) snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
    else snprintf(command, sizeof command, "play cdaudio from %d", first);
    Send(command);
}
void F_CdStop(BuiltinArgs&) {
    if (Present()) Send("stop cdaudio");
}
void F_CdPause(BuiltinArgs&) {
    if (Present()) Send("pause cdaudio");
}
void F_CdResume(BuiltinArgs&) {
    // A play without "from" goes on from the current position.
    if (Present()) Send("play cdaudio");
}
void F_CdSetPosition(BuiltinArgs& a) {
    int ms = a.Int(0);
    if (!Present()) return;
    Send("set cdaudio time format milliseconds wait");
    // Playing sends no format command, so ms is still read as milliseconds. A seek alone would
    // silence a disc that is playing, hence the play command in that case.
    SendNumber(Playing() ? "play cdaudio from %d" : "seek cdaudio to %d", ms);
    Send("set cdaudio time format tmsf");
}
void F_CdSetTrackPosition(BuiltinArgs& a) {
    int ms = a.Int(0);
    if (!Present()) return;
    int track = CurrentTrack();
    if (track <= 0) return;
    char position[64];
    // Track 3 with 135500 ms becomes "3:2:15"; the part below a second is lost.
    snprintf(position, sizeof position, "%d:%d:%d", track, ms / 60000, (ms % 60000) / 1000);
    Send("set cdaudio time format tmsf wait");
    std::string command = std::string(Playing() ? "play cdaudio from " : "seek cdaudio to ") + position;
    Send(command.c_str());
    Send("set cdaudio time format tmsf");
}
void F_CdOpenDoor(BuiltinArgs&) {
    Send("open cdaudio");
    Send("set cdaudio door open");
}
void F_CdCloseDoor(BuiltinArgs&) {
    Send("open cdaudio");
    Send("set cdaudio door closed");
}
void F_MciCommand(BuiltinArgs& a) {
    char reply[256];
    memset(reply, 0, sizeof reply);
    // Goes past Send to get a larger reply than g_reply holds. The size passed is one less than
    // the buffer, so the last zero byte stays.
    g_send(a.Str(0), reply, 255);
    a.SetString(reply);
}

}  // namespace

void CD_SetMciSender(MciSendFunc send) { g_send = send ? send : NoMediaControl; }

void CD_RegisterFunctions() {
    // The argument letters must match what the handler reads: "ii" for Int(0) and Int(1), "s" for
    // Str(0).
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("cd_init", 0, "", F_CdInit),
        BUILTIN_ROW("cd_present", 0, "", F_CdPresent),
        BUILTIN_ROW("cd_number", 0, "", F_CdNumber),
        BUILTIN_ROW("cd_playing", 0, "", F_CdPlaying),
        BUILTIN_ROW("cd_paused", 0, "", F_CdPaused),
        BUILTIN_ROW("cd_track", 0, "", F_CdTrack),
        BUILTIN_ROW("cd_length", 0, "", F_CdLength),
        BUILTIN_ROW("cd_track_length", 1, "i", F_CdTrackLength),
        BUILTIN_ROW("cd_position", 0, "", F_CdPosition),
        BUILTIN_ROW("cd_track_position", 0, "", F_CdTrackPosition),
        BUILTIN_ROW("cd_play", 2, "ii", F_CdPlay),
        BUILTIN_ROW("cd_stop", 0, "", F_CdStop),
        BUILTIN_ROW("cd_pause", 0, "", F_CdPause),
        BUILTIN_ROW("cd_resume", 0, "", F_CdResume),
        BUILTIN_ROW("cd_set_position", 1, "i", F_CdSetPosition),
        BUILTIN_ROW("cd_set_track_position", 1, "i", F_CdSetTrackPosition),
        BUILTIN_ROW("cd_open_door", 0, "", F_CdOpenDoor),
        BUILTIN_ROW("cd_close_door", 0, "", F_CdCloseDoor),
        BUILTIN_ROW("MCI_command", 1, "s", F_MciCommand),
    };
    Builtin_RegisterTable(kRows);
}
