// What a save asks of the operating system, one set of calls per platform
// (files_posix.cpp, files_windows.cpp). The sequence of a save runs over
// these in file_save.cpp, the same on every platform.
//
// Each call that returns an int returns 0 or the error that stopped it, a
// number of this layer (see SystemText). Each call the fault hook of
// files.h may fail goes through it as the TCall its comment names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

namespace ferrolist::os::save_calls {

bool IsOpen(TSystemFile file);
// The program's standard output.
TSystemFile StandardOutput();
// The error of a write to, or a commit of, a save that has no file open.
extern const int kNotOpen;

// --- The temporary file -------------------------------------------------------

// A temporary file's name: "." + the target's name + "." + random letters.
inline constexpr std::size_t kTemporaryLetters = 6;
inline constexpr std::size_t kTemporaryExtra = 2 + kTemporaryLetters;

// The start of a temporary file's path beside target: its folder, a dot and
// as much of its name as leaves room for the dot and the random letters that
// the sequence appends, within the longest name the folder takes.
std::string TemporaryStem(const std::string& target);
// Creates path, which must not exist yet, for writing (Open). On Windows it
// is marked to go with its handle, however the program ends, until
// KeepOnClose; a file that cannot be marked is removed again.
int CreateNew(const std::string& path, TSystemFile& file);
// Whether CreateNew failed because the name is taken.
bool NameTaken(int error);
// Whether CreateNew failed because the folder lets no new file be made, where
// an existing target can still be written in place.
bool MayNotCreate(int error);
// Gives file what it takes over from the target (Chown, then Chmod, on POSIX:
// a change of owner clears the set-user-ID bit).
int GiveIdentity(TSystemFile file, const TKeptIdentity& identity);
// Takes the Windows mark off; nothing elsewhere.
int KeepOnClose(TSystemFile file);
// Moves from over to, replacing it (Rename).
int Rename(const std::string& from, const std::string& to);
// Makes a rename into the folder of path last (Open, Sync, Close); 0 where
// the rename itself is written through.
int SyncFolderOf(const std::string& path);
// Gives the existing file at path a second name, which must not exist yet
// (Link).
int Link(const std::string& path, const std::string& name);
// Removes a file, without a word when it cannot.
void Remove(const std::string& path) noexcept;

// --- The target itself --------------------------------------------------------

// Opens an existing file for reading and writing (Open).
int OpenExisting(const std::string& path, TSystemFile& file);
// Reads file from where it stands to its end (Read).
int ReadAll(TSystemFile file, std::vector<std::uint8_t>& bytes);
// Writes all n bytes where the file stands (Write).
int WriteAll(TSystemFile file, const std::uint8_t* bytes, std::size_t n);
// Writes bytes from the file's start (Write).
int WriteAllAt(TSystemFile file, const std::vector<std::uint8_t>& bytes);
// Gives the file the length size (Truncate).
int Truncate(TSystemFile file, std::int64_t size);
// Takes the disk space of size bytes before a byte changes (Allocate); 0
// where the file system cannot take it ahead.
int Reserve(TSystemFile file, std::int64_t size);
// Puts what was written on disk (Sync).
int Sync(TSystemFile file);
// Closes file, which is gone afterwards even when the close fails (Close).
int Close(TSystemFile file);
// Closes a file without a word: nothing was written through it that counts.
void CloseQuietly(TSystemFile file) noexcept;

// --- An ending of the program in the middle of a save ------------------------
//
// On POSIX, SIGINT, SIGTERM and SIGHUP remove the temporary file or put the
// old bytes back; on Windows, the system removes the temporary file itself,
// and Ctrl+C, Ctrl+Break or a closed console wait for a commit to finish.

// Takes the program's guard for this save; false when another save holds it
// or the platform has none.
bool GuardEndings();
// What the guard undoes from now on.
void GuardTemporary(const std::string& path);
void GuardInPlace(TSystemFile file, const std::vector<std::uint8_t>& oldBytes);
// Gives the guard back: an ending undoes nothing any more.
void ReleaseEndings() noexcept;
// From BeginCommit to EndCommit an ending waits (on Windows).
void BeginCommit();
void EndCommit() noexcept;

}  // namespace ferrolist::os::save_calls
