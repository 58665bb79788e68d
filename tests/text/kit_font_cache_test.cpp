// The font cache over the kit's real fonts: the Windows faces of the
// language lists are honestly not installed, so a Japanese game ends with
// "MS Gothic", whose handles the kit makes with its stand-in.
#include <gtest/gtest.h>

#include <memory>

#include "platform/font/font_system.h"
#include "platform/handles/handle_registry.h"
#include "text/font_cache.h"
#include "text/kit_font_cache_host.h"
#include "text/language_faces.h"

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

// Every face the language lists name, and each list's last resort, is a
// Windows face that the kit serves with a stand-in of the language's script.
TEST_F(KitFontCacheTest, EveryFaceOfTheLanguageListsHasAStandInOfItsScript) {
  struct Language {
    int32_t value;
    const char* sample;
  };
  for (const Language language : {Language{1, "あ漢"}, Language{2, "한"}, Language{3, "體"}, Language{4, "汉"},
                                  Language{5, "A"}, Language{6, "A"}}) {
    const LanguageFaces faces = FacesForLanguage(language.value);
    std::vector<std::string_view> names(faces.tried.begin(), faces.tried.end());
    names.push_back(faces.lastResort);
    for (const std::string_view name : names) {
      platform::FontSpec spec;
      spec.face = std::string(name);
      spec.size = 20;
      const int font = fonts_.CreateFont(spec);
      ASSERT_GT(font, 0) << name;
      EXPECT_FALSE(fonts_.IsFaceInstalled(spec.face)) << name;
      EXPECT_EQ(fonts_.Info(font)->origin, platform::FaceOrigin::StandIn) << name;
      EXPECT_GT(fonts_.StringWidth(font, language.sample), 0) << name;
    }
  }
}

}  // namespace
