// The game-over screen and the table of the five best scores, kept in
// "highscores.dat".
#pragma once

#include <cstdint>
#include <fstream>

extern int32_t high_scores[6];
extern std::ifstream high_score_stream;

// Reads "highscores.dat" into high_scores at start-up.
void read_high_scores();
int show_game_over(int score);
int show_high_scores(int score);
