// The platform's part of a run's end: what one run set or began, the next does not find.
#include <gtest/gtest.h>

#include "platform/app/ProcessState.h"
#include "platform/assets/PictureHeader.h"
#include "platform/video/VideoLibrary.h"

namespace orv::platform {
namespace {

TEST(ProcessState, ASecondRunFindsNeitherTheFirstsPictureLimitNorItsMoviePreload) {
  setMaxPictureSide(2048);                          // the first run's GL context told a small limit
  VideoLibrary::preload();                          // and a movie was about to open that never did
  const bool loaded = VideoLibrary::playsMovies();  // waits for the preload, which keeps its hold
  ASSERT_EQ(VideoLibrary::isLoaded(), loaded);
  resetProcessState();
  EXPECT_EQ(maxPictureSide(), kDefaultMaxPictureSide) << "the next run's context tells its own";
  EXPECT_FALSE(VideoLibrary::isLoaded()) << "the preload's hold went with its run";

  // The second run preloads and plays as the first would have.
  VideoLibrary::preload();
  const bool plays = VideoLibrary::playsMovies();  // waits for the preload
  EXPECT_EQ(VideoLibrary::isLoaded(), plays) << "a preload that loaded holds the libraries";
}

}  // namespace
}  // namespace orv::platform
