#pragma once
// The well is built upward as a chain of goal shelves from the launch table.
// generate_well_objects adds plain shelves at random distances;
// generate_well_objects_from_exsist lays one hand-made chunk of obstacles
// (an entry of levels_struct, data/well_chunks.json) onto the chain end by
// its anchor; obj_well_loader lays out the start when room_well starts.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/instance.h"

namespace well {

// A placed-object record of the chunk table.
struct well_record {
    double x = 0, y = 0;
    int depth = 0;
    double rot = 0;
    std::string obj;
    std::string hand_dir;
};
well_record well_struct_constructor(double x, double y, int depth, double rot, const std::string& obj,
                                    const std::string& hand_dir);
nlohmann::json record_json(const well_record& r);
// Reads a record; false (and a log line naming `where`) when it is malformed.
bool read_record(const nlohmann::json& j, const std::string& where, well_record& out);

// The records of chunk entry `entry` of the chunk table; null when it has no
// readable "obj" list.
const nlohmann::json* chunk_records(int entry);

// The hand side a chain end carries ("" when it has none).
std::string chain_side(const engine::Instance* end);

// Appends n shelves to the chain (torches under the 1st, 4th, 7th, 10th with
// the flag) and returns the new end; without an end the start table is used.
engine::Instance* generate_well_objects(engine::Room& room, int n, engine::Instance* end, bool torches);

// The chunk entries a draw may take at this record: 2..15, or 2..25 above 50.
int chunk_range_top(int curr_record);
// Draws a chunk whose anchor side is `side` from 2..top (reseeding once);
// -1 when none matches or the side is neither "left" nor "right".
int choose_chunk(const std::string& side, int curr_record);

// Lays chunk `entry` (0: a random one matching the chain end) onto the chain
// end; returns the chunk's goal shelf, or the old end when nothing was placed.
// The try coin comes by chance (11 in 101); `try_coin` 1 or 0 forces it in or
// out (the chunk checks lay every chunk the same way).
engine::Instance* generate_well_objects_from_exsist(engine::Room& room, int entry, engine::Instance* end,
                                                    int try_coin = -1);

class obj_well_loader : public engine::Instance {
    OBJECT(obj_well_loader, engine::Instance)
    void on_create() override;
    void room_start() override;
    void draw() override {}
};

}  // namespace well
