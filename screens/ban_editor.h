// The ban editor: the host's user bans with the time each has left, to
// shorten, lengthen, delete and add.
//
// Up to 44 bans a page in two columns of 22 rows (x = -0.8 and 0.05, rows
// 0.06 high from y = -0.65). A row holds the user name, "-", the time left,
// "+" and "del". "-" and "+" change the ban by 24 hours, or by 1 hour with
// the right button, never below 0 hours; these change the tables only (the
// file is written at the next added ban or at program end). "add ban" asks
// for a user name and bans it for 12 hours without a kick. Escape, Q and X
// close the screen.
#pragma once
#include <cstdint>

struct Screen;
struct UserBan;

constexpr int BAN_EDITOR_ROWS = 22;           // rows of a column
constexpr int BAN_EDITOR_PAGE = 2 * BAN_EDITOR_ROWS;

// Opens the editor as a child of the parent and makes it active; returns
// it (null when it could not be made).
Screen* BanEditorCreate(Screen* parent);

// The time the ban has left at the FILETIME now, as the editor shows it:
// "%d:%.2d" (hours, minutes) below a day, "1 day %d:%.2d", else
// "%d days %d:%.2d" with at most 999 days. A ban that is over shows 0:00.
void FormatBanTimeLeft(const UserBan& ban, uint64_t now, char* out, int size);

// The first ban index of the page shown (for tests).
int BanEditorFirstIndex(const Screen* editor);

// The editor's button callbacks (for tests): the ban index is the first
// argument's value word, the press code (1 left, 2 right) the second.
void BanEditorShorten(Screen* owner, int32_t press, intptr_t index);
void BanEditorLengthen(Screen* owner, int32_t press, intptr_t index);
void BanEditorDelete(Screen* owner, int32_t press, intptr_t index);
void BanEditorAddBan(Screen* owner, int32_t press, intptr_t value);
void BanEditorPage(Screen* owner, int32_t value, intptr_t forward);
