"""The campaign's courses, level by level: each function lays out one level's room with the helpers
of campaign_rooms.Course. Heights are tops of floors (where the wheels run); the lane of most
courses runs at T, 1776, with the room's floor slab below it."""
from campaign_rooms import Course

T = 1776   # the top of a course's main floor
U = 48     # one unit of the track parts

COURSES = []


def course(fn):
    COURSES.append(fn())
    return fn
