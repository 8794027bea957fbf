# The busy scene in Godot 3: 1,000 spinners stepped at a fixed 60 frames a second; prints the
# mean frame in microseconds over 600 frames after 60 to settle.
extends SceneTree

const COUNT = 1000
const WARMUP = 60
const FRAMES = 600

var frame = 0
var start = 0


func _init():
	var spinner = load("res://spinner.gd")
	for i in range(COUNT):
		var node = Node.new()
		node.set_script(spinner)
		node.name = "Spinner %d" % i
		root.add_child(node)


func _idle(_delta):
	frame += 1
	if frame == WARMUP:
		start = OS.get_ticks_usec()
	elif frame == WARMUP + FRAMES:
		print("frame_us %f" % (float(OS.get_ticks_usec() - start) / FRAMES))
		quit()
	return false
