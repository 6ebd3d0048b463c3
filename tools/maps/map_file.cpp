// Loading map files and turning them into start scripts.
#include "tools/maps/map_file.h"

#include "tools/files/input_file.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/map_script.h"
#include "tools/maps/png_map.h"
#include "tools/maps/program_run.h"

namespace maps {

// Read once, then told apart by the signature: a pipe cannot be read again.
std::optional<maps::GridMap> load_any_map(const std::string& path,
                                          std::string& error) {
  const std::optional<std::string> bytes =
      files::read_whole_file(path, MAX_MAP_FILE_BYTES, error);
  if (!bytes) return std::nullopt;
  if (starts_like_png(*bytes)) return png_map_from_bytes(*bytes, path, error);
  // Whatever lacks the PNG signature goes to the text reader, so a file of some other kind is
  // refused at the line where it departs from the text format.
  return map_from_text(*bytes, path, error);
}

std::string_view fit_name(Fit fit) {
  switch (fit) {
    case Fit::center: return "center";
    case Fit::crop: return "crop";
    case Fit::scale: return "scale";
  }
  return "?";
}

std::optional<StartScript> start_script_for_map(const std::string& path,
                                                Fit fit,
                                                const std::string& made_by,
                                                std::string& error) {
  const std::optional<maps::GridMap> map = load_any_map(path, error);
  // load_any_map has already put the reason in error.
  if (!map) return std::nullopt;
  // current keeps its default, empty_arena(), standing for the walls of a freshly started program,
  // and switch_to_edit_mode stays false, so the script opens without a key press.
  MapScriptRequest request;
  request.target = fit_to_arena(*map, fit);
  request.agents = agent_start_cells();
  // This chooses only the wording of the comment below; fit_to_arena is called for every map,
  // whatever its size.
  const bool arena_sized =
      map->width() == ARENA_WIDTH && map->height() == ARENA_HEIGHT;
  request.comments = {
      "handrail world: the walls of " + path + " (" +
          std::to_string(map->width()) + " x " + std::to_string(map->height()) +
          (arena_sized
               ? ", the arena itself"
               : ", fitted to the interior by " + std::string{fit_name(fit)}) +
          ")",
      "drawn in edit mode by " + made_by + "; the program is left in edit mode",
  };
  MapScript script = make_map_script(request);
  // The stroke and cell counts are dropped here, since the script's own comments already state
  // them.
  return StartScript{std::move(script.text), std::move(script.under_agents)};
}

}  // namespace maps
