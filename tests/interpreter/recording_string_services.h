#pragma once
// Stand-ins for the string and database commands' tests: a text service
// that hands texts back unexpanded (and counts the calls), a picture
// service answering from a table, and a text-input field the test types
// into. Installed for the life of the object.
#include <map>
#include <memory>
#include <string>

#include "interpreter/services/picture_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/text_input_field.h"

namespace interpreter_testing {

class IdentityTextServices final : public TextServices {
 public:
  explicit IdentityTextServices(int* calls) : calls_(calls) {}
  std::string ExpandEscapeCodes(const std::string& text, int32_t, int32_t, int32_t, bool, bool,
                                const std::optional<std::string>&, const std::optional<std::string>&, bool,
                                size_t, bool*) override {
    ++*calls_;
    return text;
  }

 private:
  int* calls_;
};

class TablePictureServices final : public PictureServices {
 public:
  explicit TablePictureServices(const std::map<int32_t, std::string>* names) : names_(names) {}
  std::string NameOf(int32_t number) override {
    const auto found = names_->find(number);
    return found == names_->end() ? "<<NotFound>>" : found->second;
  }

 private:
  const std::map<int32_t, std::string>* names_;
};

// A field whose state and text the test sets; the settings it was made with
// are kept.
struct TypedField {
  int32_t state = TEXT_FIELD_EDITING;
  std::string text;
  TextFieldSettings settings;
  int made = 0;
};

class ScriptedTextField final : public TextInputField {
 public:
  explicit ScriptedTextField(TypedField* field) : field_(field) {}
  int32_t State() override { return field_->state; }
  std::string Text() override { return field_->text; }

 private:
  TypedField* field_;
};

class StringServices {
 public:
  StringServices() {
    InstallTextServices(std::make_unique<IdentityTextServices>(&expansions));
    InstallPictureServices(std::make_unique<TablePictureServices>(&pictureNames));
    InstallTextFieldMaker([this](const TextFieldSettings& settings) {
      field.settings = settings;
      ++field.made;
      return std::make_unique<ScriptedTextField>(&field);
    });
  }
  ~StringServices() {
    InstallTextServices(nullptr);
    InstallPictureServices(nullptr);
    InstallTextFieldMaker(nullptr);
  }
  StringServices(const StringServices&) = delete;
  StringServices& operator=(const StringServices&) = delete;
  // Goes back to the real expansion.
  static void ExpandForReal() { InstallTextServices(nullptr); }

  int expansions = 0;
  std::map<int32_t, std::string> pictureNames;
  TypedField field;
};

}  // namespace interpreter_testing
