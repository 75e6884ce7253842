#!/usr/bin/env python3
"""Regenerate every play-field sprite (coins, hands, table and shelf, props, rooms, decorations)
and the index fragment data/sprites/index_play.json.

Run: python3 tools/art/play_all.py
"""
import play_coins
import play_decor
import play_hands
import play_props
import play_rooms
import play_table

for mod in (play_coins, play_hands, play_table, play_props, play_rooms, play_decor):
    mod.main()
