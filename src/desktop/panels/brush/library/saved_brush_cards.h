#pragma once
// One saved brush as a card: its tip, a stroke painted with it by the
// preview worker (a wave stands in until then), its name and a "···" menu;
// outlined while it is the current brush; a click applies it.

#include <string>
#include <vector>

#include "desktop/panels/brush/saved_brushes.h"
#include "ui/texture_registry.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;

struct SavedBrushCardLook {
  float width = 1;
  float height = 1;
  bool can_save = false;
  // Stroke previews may be asked for and uploaded in this frame.
  bool preview_work = false;
};

// The card's tool and owner are the session's and every brush field equals
// the current brush's (floats exactly, so a NaN never matches).
bool saved_brush_card_active(const SavedBrushCard& card, const application::PaintingSession& session,
                             const plugins::PluginRegistry& registry);

// The 21 points of one period of the stand-in wave across the stroke area.
struct WavePoint {
  float x = 0;
  float y = 0;
};
std::vector<WavePoint> placeholder_wave(float left, float width, float centre, float band_height);
// The stand-in's line width: radius × 0.22 within 0.75..4.
float placeholder_wave_width(float radius);

// The name, and under it the note in the interface's language.
std::string saved_brush_card_hover_text(const SavedBrushCard& card);

// Once per card: the dab texture of a preset with a sampled tip or a grain
// through its tool's provider; nothing for any other (the cell is set).
void init_tip_thumbnail(SavedBrushCard& card, const application::PaintingSession& session,
                        ui::TextureRegistry& textures);

// Laid out as one item the size of the card, so the next card of the row
// starts at its top.
void show_saved_brush_card(App& app, SavedBrushCard& card, const SavedBrushCardLook& look);
void show_saved_brush_menu(App& app, const SavedBrushCard& card, bool can_save);

}  // namespace tavelu::desktop
