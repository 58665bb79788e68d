// The font cache over the kit's real fonts: the Windows faces of the
// language lists are honestly not installed, so a Japanese game ends with
// "MS Gothic", whose handles the kit makes with its stand-in.
#include <gtest/gtest.h>

#include <memory>

#include "platform/font/font_system.h"
#include "platform/handles/handle_registry.h"
#include "text/font_cache.h"
#include "text/kit_font_cache_host.h"

namespace {

class KoreanGameHost final : public KitFontCacheHost {
 public:
  using KitFontCacheHost::KitFontCacheHost;
  int8_t CharCodeType() override { return 2; }
};

class KitFontCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    InstallFontCacheHost(nullptr);
    g_fontCache = Vizu_FontCache();
  }

  platform::HandleRegistry handles_;
  platform::FontSystem fonts_{handles_};
};

TEST_F(KitFontCacheTest, AJapaneseGameDrawsWithTheStandInOfMsGothic) {
  InstallFontCacheHost(std::make_unique<KitFontCacheHost>(fonts_));
  SelectDefaultFonts();
  EXPECT_EQ(g_fontCache.defaultFace, "MS Gothic");
  const int32_t plain = g_fontCache.GetHandle(0, 22, 5, 0, -1);
  const int32_t outlined = g_fontCache.GetHandle(0, 22, 5, 2, -1);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(fonts_.Info(plain)->family, "IPAGothic");
  EXPECT_EQ(fonts_.Info(outlined)->spec.type, platform::FontType::AntialiasedOutlined);
  EXPECT_EQ(fonts_.StringWidth(plain, "漢字"), 44);
  // A clear deletes the kit's handles.
  g_fontCache.Clear();
  EXPECT_EQ(fonts_.FontCount(), 0u);
}

TEST_F(KitFontCacheTest, AKoreanGameGetsAFaceWithHangul) {
  InstallFontCacheHost(std::make_unique<KoreanGameHost>(fonts_));
  SelectDefaultFonts();
  EXPECT_EQ(g_fontCache.defaultFace, "Malgun Gothic");
  const int32_t font = g_fontCache.GetHandle(0, 20, 5, 0, 1);
  EXPECT_EQ(fonts_.Info(font)->family, "Noto Sans CJK KR");
}

}  // namespace
