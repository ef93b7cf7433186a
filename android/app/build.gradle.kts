// The game's application module. The native library (libmain.so, which SDL's activity loads) is
// the top-level CMakeLists.txt built by the NDK for arm64-v8a; the assets are the repository's
// assets/ folder plus an index of its files (files.txt), since the files inside a package cannot
// be listed.
plugins {
    id("com.android.application")
}

val sdl2Source = file(providers.gradleProperty("hatchway.sdl2Source").get())
val depsPrefix = file(providers.gradleProperty("hatchway.depsPrefix").get())
val assetsDir = rootProject.file("../assets")
val indexDir = layout.buildDirectory.dir("generated/assetIndex")

// files.txt: every file of assets/, one name a line relative to the folder, sorted.
val assetIndex by tasks.registering {
    inputs.dir(assetsDir)
    outputs.dir(indexDir)
    doLast {
        val names = assetsDir.walkTopDown().filter { it.isFile }
            .map { it.relativeTo(assetsDir).invariantSeparatorsPath }.sorted()
        val out = indexDir.get().file("files.txt").asFile
        out.parentFile.mkdirs()
        out.writeText(names.joinToString("\n", postfix = "\n"))
    }
}

android {
    namespace = "com.hatchway.game"
    compileSdk = 36
    ndkVersion = "27.2.12479018"

    defaultConfig {
        applicationId = "com.hatchway.game"
        minSdk = 24
        targetSdk = 36
        versionCode = 1
        versionName = "0.1.0"
        ndk {
            abiFilters += listOf("arm64-v8a")
        }
        externalNativeBuild {
            cmake {
                arguments += listOf(
                    "-DHATCHWAY_TESTS=OFF",
                    "-DHATCHWAY_BENCH=OFF",
                    "-DANDROID_STL=c++_shared",
                    // 16 KB pages: the NDK aligns the libraries' segments to 16 KB.
                    "-DANDROID_SUPPORT_FLEXIBLE_PAGE_SIZES=ON",
                    "-DHATCHWAY_SDL2_SOURCE=${sdl2Source.absolutePath}",
                    "-DCMAKE_FIND_ROOT_PATH=${depsPrefix.absolutePath}",
                )
            }
        }
    }

    externalNativeBuild {
        cmake {
            path = rootProject.file("../CMakeLists.txt")
            version = "3.25.0+"
        }
    }

    sourceSets {
        getByName("main") {
            // SDL's own activity, from the SDL2 source tree it was built from.
            java.srcDirs("src/main/java", "${sdl2Source.absolutePath}/android-project/app/src/main/java")
            assets.srcDirs(assetsDir, indexDir)
        }
    }

    packaging {
        // Libraries stay uncompressed and page-aligned inside the package.
        jniLibs.useLegacyPackaging = false
    }

    buildTypes {
        getByName("release") {
            isMinifyEnabled = false
            // Signed with the debug key until a release key is set up (docs/android.md).
            signingConfig = signingConfigs.getByName("debug")
        }
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_17
        targetCompatibility = JavaVersion.VERSION_17
    }
}

tasks.named("preBuild") { dependsOn(assetIndex) }
