#include "launch/box_lines.h"

#include <string>

#include "engine/ui/widgets.h"
#include "screen/box_common.h"

void ReportLaunchBox(const qv::Object* box, std::string_view name) {
  if (!box) return;
  std::string text = qv::Widgets::ShownText(box, " | ");
  // A transcript entry is one line; the boxes' texts hold line breaks.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  boxes::Report(name, text);
}
