// The host's screen image: which cells the program wrote, and which of them
// got an attribute or a character of their own rather than the terminal's.
#include "platform/screen_image.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

std::uint16_t CharacterOffset(int row, int column) {
  return static_cast<std::uint16_t>(ScreenImage::CellIndex(row, column) * 2);
}

TEST(ScreenImage, ACellKnowsWhetherItsAttributeOrCharacterWasWrittenAndAScrollCarriesThat) {
  ScreenImage image;
  image.Write(CharacterOffset(5, 1), 'a');                                   // a character alone
  image.Write(static_cast<std::uint16_t>(CharacterOffset(5, 2) + 1), 0x01);  // an attribute alone
  EXPECT_TRUE(image.Written(5, 1));
  EXPECT_FALSE(image.AttributeWritten(5, 1));
  EXPECT_TRUE(image.AttributeWritten(5, 2));
  EXPECT_TRUE(image.CharacterWritten(5, 1));
  EXPECT_FALSE(image.CharacterWritten(5, 2));
  EXPECT_FALSE(image.Written(5, 3));

  image.ScrollUp(1, 24, 0x07);
  EXPECT_EQ(image.CharAt(4, 1), 'a');
  EXPECT_TRUE(image.Written(4, 1));
  EXPECT_FALSE(image.AttributeWritten(4, 1));
  EXPECT_TRUE(image.AttributeWritten(4, 2));
  EXPECT_TRUE(image.CharacterWritten(4, 1));
  EXPECT_FALSE(image.CharacterWritten(4, 2));
  EXPECT_FALSE(image.Written(5, 1));
  // The fresh bottom line is blanks in the fill attribute, written.
  EXPECT_TRUE(image.AttributeWritten(24, 1));
  EXPECT_TRUE(image.CharacterWritten(24, 1));
  EXPECT_EQ(image.AttributeAt(24, 80), 0x07);
  // Beyond the visible cells nothing is noted.
  image.Write(static_cast<std::uint16_t>(kImageCells * 2 + 1), 0x3E);
  EXPECT_EQ(image.Read(static_cast<std::uint16_t>(kImageCells * 2 + 1)), 0x3E);
}

}  // namespace
}  // namespace tolvar
