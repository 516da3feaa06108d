// The story intro, the five briefings and the victory screen.
#pragma once

class StoryScreens {
 public:
  void show_intro(int title_music, int siren, int take_cover, int explosion);
  void show_briefing_1();
  void show_briefing_2(int call);
  void show_briefing_3(int call);
  void show_briefing_4(int call);
  void show_briefing_5(int call);
  void show_victory(int music);
};

extern StoryScreens story_screens;
