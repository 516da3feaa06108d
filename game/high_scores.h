// The game-over screen and the table of the five best scores, kept in
// "highscores.dat".
#pragma once

#include <cstdint>
#include <istream>
#include <string>

extern int32_t high_scores[6];

// Reads "highscores.dat" into high_scores at start-up.
void read_high_scores();
int show_game_over(int score);
int show_high_scores(int score);

// Where the table is kept: "highscores.dat" beside the data when the game
// runs from its data folder, otherwise in the player's data folder (the
// places of the run the platform was opened with).
std::string high_score_path();

// Reads whitespace-separated integers into table[0], table[1], ... (at most
// six). The end of the input stores nothing; a token that is not a 32-bit
// integer stores 0 in its slot and ends the reading. Returns the number of
// slots written.
int read_high_score_numbers(std::istream& in, int32_t table[6]);

// Puts `score` into slot 5 and makes one bubble pass from the bottom up: the
// new score climbs past every strictly smaller score above it.
void rank_score(int32_t table[6], int32_t score);

// Replaces the file at `path` with slots 0 to 4, one a line: written to a
// temporary file in the same folder, synced, renamed over the old one, and
// the folder synced, so that the file holds either the old or the new table
// whatever happens meanwhile. Returns false (and the old file stays) when the
// table cannot be written.
bool save_high_score_table(const int32_t table[6], const std::string& path,
                           std::string* error = nullptr);

// Ranks `score` into the table as it is in the file now, not as it was read
// at start-up, and saves it, all under the file's lock: two games ending at
// once both keep their scores. `table` holds the start-up table and gets the
// saved one (a file that is empty or cannot be read counts as `table`). When
// the save fails, `score` is ranked into `table` as it stands and false is
// returned, with `error` saying why.
bool rank_and_save_score(int32_t table[6], int32_t score, const std::string& path,
                         std::string* error = nullptr);
