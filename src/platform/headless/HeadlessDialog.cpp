/*
 * Renders the configuration dialog once: the options are laid over the caller's settings, a
 * program in configure mode is started on a headless host, and the dialog's client area is
 * returned.
 */
#include "platform/headless/HeadlessDialog.h"

#include "core/app/DialogRun.h"
#include "core/app/Startup.h"
#include "core/base/Errors.h"
#include "core/settings/SettingsOverrides.h"
#include "platform/headless/HeadlessHost.h"

namespace vesmar {

Bitmap RenderDialog(const RenderOptions& options, ProfileStore& settings) {
  SettingsOverrides overrides(settings);
  // Applied before StartProgram, so that start-up already works with the overridden settings.
  overrides.Apply(options);
  HeadlessHost host(options.screenWidth, options.screenHeight, overrides);
  host.SetEchoToStderr(false);
  Program program(host);
  program.Mode = rmConfigure;
  StartProgram(program, options.seed);
  HeadlessDialogView view;
  DialogRun dialog(program, view);
  dialog.Start();
  // A picture with a part missing is no render.
  if (!host.Errors().empty()) throw Error(host.Errors().front());
  return dialog.ClientArea();
}

}  // namespace vesmar
