# One of the busy scene's objects: turns every frame and keeps a routine waiting 0.01 s, as the
# runtime benchmark's Spinner does.
extends Node

var angle = 0.0
var ticks = 0


func _ready():
	tick()


func tick():
	while true:
		yield(get_tree().create_timer(0.01), "timeout")
		ticks += 1


func _process(delta):
	angle += delta * 90.0
