"""Shared pieces of the graphics generators in tools/gfx/.

Every pixel value comes from integer arithmetic and every file is written
with fixed settings, so two runs on any machine give the same bytes.
"""
