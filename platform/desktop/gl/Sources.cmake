# The renderer's sources, one list for both builds of it: the desktop's (OpenGL through epoxy)
# and the browser's (WebGL2 through the bridge in platform/web/gles).
set(TRAINSIM_GL_SOURCES
  BoardLettering.cpp
  FontAtlas.cpp
  Geometry.cpp
  GpuMesh.cpp
  Groves.cpp
  KeptPicture.cpp
  LineSide.cpp
  MergedParts.cpp
  MipChain.cpp
  Parts.cpp
  PostProcess.cpp
  Quality.cpp
  Relief.cpp
  Renderer.cpp
  SceneRehearsal.cpp
  SceneRenderer.cpp
  SceneShaders.cpp
  Screenshot.cpp
  ShadowMap.cpp
  Shader.cpp
  ShapeDraws.cpp
  Sky.cpp
  StbImageWrite.cpp
  StbTrueType.cpp
  SunView.cpp
  Terrain.cpp
  TextureCache.cpp
  TrackMeshes.cpp
  TrainModels.cpp
  UiRenderer.cpp
  ViewVolume.cpp
  WorldDressing.cpp
  WorldLooks.cpp)
# stb's implementations are C written for C compilers: keep our strict warnings off them.
set(TRAINSIM_GL_STB_SOURCES StbImageWrite.cpp StbTrueType.cpp)
