/*
 * Gives a program its services without a display, passing font and picture requests on and
 * recording what the program reports. The constructors differ only in where the settings come from
 * and who owns them; profile_ points at the store in use in each case.
 */
#include "platform/headless/HeadlessHost.h"

#include <iostream>
#include <utility>

#include "core/base/Errors.h"
#include "platform/freetype/FreeTypeFontEngine.h"
#include "platform/posix/IniFileStore.h"
#include "platform/resources/EmbeddedResources.h"

namespace vesmar {

HeadlessHost::HeadlessHost(int screenWidth, int screenHeight, ProfileStore& profile)
    : screenWidth_(screenWidth), screenHeight_(screenHeight), profile_(&profile) {}

// ownedProfile_ is declared before profile_ and so is set first; profile_ then takes its pointer
// from there, as the parameter is empty after the move.
HeadlessHost::HeadlessHost(int screenWidth, int screenHeight, std::unique_ptr<ProfileStore> profile)
    : screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      ownedProfile_(std::move(profile)),
      profile_(ownedProfile_.get()) {
  if (profile_ == nullptr) throw Error("The headless host needs a settings store.");
}

HeadlessHost::HeadlessHost(int screenWidth, int screenHeight, const std::string& settingsPath)
    : HeadlessHost(screenWidth, screenHeight, std::make_unique<IniFileStore>(settingsPath)) {}

HeadlessHost::~HeadlessHost() = default;

// A run that asks for no fonts does not load the system's font set-up; later calls share the
// engine and its opened faces.
FontEngine& HeadlessHost::Fonts() {
  if (!fonts_) fonts_ = std::make_unique<FreeTypeFontEngine>();
  return *fonts_;
}

std::vector<uint8_t> HeadlessHost::ReadResource(int id) { return ReadEmbeddedResource(id); }

void HeadlessHost::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void HeadlessHost::ShowMessage(const std::string& text) {
  messages_.push_back(text);
  if (echo_) std::cerr << text << '\n';
}

// Kept apart from messages: RenderDialog fails on an error, not on a message.
void HeadlessHost::ReportError(const std::string& message) {
  errors_.push_back(message);
  if (echo_) std::cerr << "error: " << message << '\n';
}

InstanceOutcome HeadlessHost::AcquireInstance(const std::string& /*name*/,
                                              std::unique_ptr<InstanceGuard>& /*guard*/) {
  return InstanceOutcome::Unavailable;
}

}  // namespace vesmar
